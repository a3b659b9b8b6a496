<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>DaemonMain</name>
    <message>
        <source>usage: drowsel-daemon [--unless-desktop-saver | --activate | --deactivate | --status | --exit |
                      --help]
  (no option)   watch the idle time and start the saver after the timeout
  --unless-desktop-saver
                the same, unless the desktop runs its own screen saver (GNOME, KDE Plasma,
                Xfce, MATE, Cinnamon): then say so and end (the system&apos;s autostart entry)
  --activate    start the saver now
  --deactivate  end the saver
  --status      print active SAVER, starting SAVER, active (no saver), inhibited or inactive
  --exit        end the running daemon
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings, in %1 (read again whenever the file changes):
  timeoutMinutes  idle time before the saver starts (10)
  saver           a saver&apos;s name, &quot;random&quot;, or unset for the runner&apos;s choice
  savers          the savers random and cycle choose from, separated by commas (unset: all)
  cycleMinutes    switch to another saver every so many minutes (never)
  blankMinutes    turn the monitor off so many minutes after the saver started (never)
  lockMinutes     lock the session (loginctl lock-session) once the saver has run so long (never)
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
        <source>Start the screen saver</source>
        <translation>تشغيل شاشة التوقف</translation>
    </message>
    <message numerus="yes">
        <source> minute(s)</source>
        <comment>after a count</comment>
        <translation>
            <numerusform> دقيقة</numerusform>
            <numerusform> دقيقة</numerusform>
            <numerusform> دقيقتان</numerusform>
            <numerusform> دقائق</numerusform>
            <numerusform> دقيقة</numerusform>
            <numerusform> دقيقة</numerusform>
        </translation>
    </message>
    <message>
        <source>Start after:</source>
        <translation>البدء بعد:</translation>
    </message>
    <message>
        <source>Random among the chosen</source>
        <translation>عشوائيًا من المختارة</translation>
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
        <source>Chosen savers:</source>
        <translation>شاشات التوقف المختارة:</translation>
    </message>
    <message numerus="yes">
        <source> more minute(s)</source>
        <comment>after a count</comment>
        <translation>
            <numerusform> دقيقة إضافية</numerusform>
            <numerusform> دقيقة إضافية</numerusform>
            <numerusform> دقيقتان إضافيتان</numerusform>
            <numerusform> دقائق إضافية</numerusform>
            <numerusform> دقيقة إضافية</numerusform>
            <numerusform> دقيقة إضافية</numerusform>
        </translation>
    </message>
    <message>
        <source>not available here</source>
        <translation>غير متاح هنا</translation>
    </message>
    <message>
        <source>Blank the screen after:</source>
        <translation>إطفاء الشاشة بعد:</translation>
    </message>
    <message>
        <source>not available here (no loginctl)</source>
        <translation>غير متاح هنا (لا يوجد loginctl)</translation>
    </message>
    <message>
        <source>Lock the session after:</source>
        <translation>قفل الجلسة بعد:</translation>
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
        <source>Waiting for the session to be idle</source>
        <translation>في انتظار خمول الجلسة</translation>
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
        <source>Active: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Held off by a full-screen window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inhibited by %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active, but no saver could start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>idle source: %1</source>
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
        <source>%1 cannot be loaded: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has no options.</source>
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
        <source>%1 cannot run:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this saver</source>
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
