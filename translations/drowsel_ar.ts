<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>DaemonMain</name>
    <message>
        <source>usage: drowsel-daemon [--unless-desktop-saver | --activate | --deactivate | --status | --exit |
                      --help | --version]
  (no option)   watch the idle time and start the saver after the timeout
  --unless-desktop-saver
                the same, unless the desktop runs its own screen saver (GNOME, KDE Plasma,
                Xfce, MATE, Cinnamon): then say so and end (the system&apos;s autostart entry)
  --activate    start the saver now
  --deactivate  end the saver
  --status      print active SAVER, starting SAVER, active (no saver), inhibited or inactive
  --exit        end the running daemon
  --version     print the version
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings, in %1 (read again whenever the file changes; a file that cannot be used leaves
the last good settings in force):
  timeoutMinutes  idle time before the saver starts (10)
  random          true: a saver at random among `savers`, instead of the one chosen on the
                  Savers tab of drowsel-settings (its selectedSaver, in %2)
  randomPerOutput true, with random: a different saver on each monitor
  savers          the savers random and cycle choose from, separated by commas (unset: all)
  cycleMinutes    switch to another saver every so many minutes (never)
  blankMinutes    turn the monitor off so many minutes after the saver started (never)
  lockMinutes     lock the session (loginctl lock-session) once the saver has run so long,
                  or &quot;start&quot; as the saver starts (never)
  onBattery       &quot;blank&quot;: on battery only turn the monitor off; &quot;saver&quot;: run the saver (blank)
Times are in minutes (fractions allowed); 0 or &quot;never&quot; means never.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DaemonPanel</name>
    <message>
        <source>Never</source>
        <translation>أبدًا</translation>
    </message>
    <message>
        <source>Start after:</source>
        <translation>البدء بعد:</translation>
    </message>
    <message>
        <source>Saver:</source>
        <translation>شاشة التوقف:</translation>
    </message>
    <message>
        <source>Change saver every:</source>
        <translation>تغيير شاشة التوقف كل:</translation>
    </message>
    <message>
        <source>Now:</source>
        <translation>الآن:</translation>
    </message>
    <message>
        <source>Not running</source>
        <translation>لا يعمل</translation>
    </message>
    <message>
        <source>%1 runs its own screen saver; Drowsel starts in this session only once you turn it on here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save the settings in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot start drowsel-daemon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start the screen saver when the computer is idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) without input</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>A different one each time, at random among the savers ticked below</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Savers to choose from:</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) after the saver starts</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Turn the screen off:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When the saver starts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After the saver has run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock the session:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock the session after the saver has run:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only turn the screen off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run the saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On battery:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot lock: loginctl, which asks the desktop&apos;s locker, is not installed (it comes with systemd).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The one chosen on the Savers tab (no savers are installed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, as chosen on the Savers tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this session tells no idle time, so the saver starts only when asked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>idle time from the X server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>idle time from GNOME</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>idle time from the Wayland compositor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not available: turning the screen off is left to the Wayland desktop&apos;s own power settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not available: this X display cannot turn its monitors off (it has no DPMS power management).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Showing %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On battery: the screen is off, no saver runs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Held off while a window fills the screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Held off by %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for the computer to be idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Started, but no saver could run (see the log)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session is locked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No screen locker answered; the screen is not locked (%1). Turn on your desktop&apos;s screen lock, or install a locker such as xss-lock with i3lock.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asked the session to lock; nothing here can confirm that it did.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DrowselConfigSheet</name>
    <message>
        <source>Reset to Defaults</source>
        <translation>القيم الافتراضية</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Computer name and time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shell Cmd</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grab desktop images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose random images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images from:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Local folder, or URL of RSS or Atom feed)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DrowselView</name>
    <message>
        <source>The preferences of %1 cannot be shown: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionsPane</name>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>تراجع</translation>
    </message>
    <message>
        <source>%1 has no options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changed, not saved yet: OK keeps the changes, Revert drops them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the options of %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The options of %1 cannot be shown: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewLink</name>
    <message>
        <source>%1 Preferences</source>
        <translation>تفضيلات %1</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <translation>RTL</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Pictures (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RemoteSaverView</name>
    <message>
        <source>Starting…</source>
        <translation>جارٍ البدء…</translation>
    </message>
    <message>
        <source>%1 stopped responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 crashed (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 stopped (exit status %2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaverChild</name>
    <message>
        <source>%1 needed more than the %2 of memory it may use</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaverDescriber</name>
    <message>
        <source>%1 did not say what its options are within %2 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 said too much about its options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot run %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 crashed as it loaded (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be loaded (exit status %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaverRunner</name>
    <message>
        <source>Preferences</source>
        <translation>التفضيلات</translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Drowsel Runner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Drowsel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preferences of %1 cannot be shown: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Screen Saver</source>
        <translation>شاشة التوقف</translation>
    </message>
    <message>
        <source>Savers</source>
        <translation>شاشات التوقف</translation>
    </message>
    <message>
        <source>When Idle</source>
        <translation>عند الخمول</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>معاينة</translation>
    </message>
    <message>
        <source>Show the saver on every screen until a key is pressed or the mouse moves</source>
        <translation>عرض شاشة التوقف على كل الشاشات حتى الضغط على مفتاح أو تحريك الفأرة</translation>
    </message>
    <message>
        <source>Another saver is about to be shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the changes to the options of %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes not kept are lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The window is about to close.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Stepper</name>
    <message>
        <source>Increase</source>
        <translation>زيادة</translation>
    </message>
    <message>
        <source>Decrease</source>
        <translation>إنقاص</translation>
    </message>
</context>
</TS>
