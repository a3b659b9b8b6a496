<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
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
        <translation>Aufruf: drowsel-daemon [--unless-desktop-saver | --activate | --deactivate | --status | --exit |
                       --help | --version]
  (ohne Option) die Leerlaufzeit beobachten und den Schoner nach der Wartezeit starten
  --unless-desktop-saver
                ebenso, außer die Arbeitsumgebung hat einen eigenen Bildschirmschoner (GNOME,
                KDE Plasma, Xfce, MATE, Cinnamon): dann dies melden und enden (der
                Autostart-Eintrag des Systems)
  --activate    den Schoner jetzt starten
  --deactivate  den Schoner beenden
  --status      active SAVER, starting SAVER, active (no saver), inhibited oder inactive ausgeben
  --exit        den laufenden Daemon beenden
  --version     die Version ausgeben
</translation>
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
        <translation>Einstellungen, in %1 (bei jeder Änderung der Datei neu gelesen; eine unbrauchbare Datei lässt
die zuletzt gültigen Einstellungen in Kraft):
  timeoutMinutes  Leerlaufzeit, bis der Schoner startet (10)
  random          true: ein zufälliger Schoner aus `savers` statt des auf dem Reiter „Schoner“
                  von drowsel-settings gewählten (dessen selectedSaver, in %2)
  randomPerOutput true, zusammen mit random: auf jedem Monitor ein anderer Schoner
  savers          die Schoner, aus denen random und cycle wählen, durch Kommas getrennt
                  (nicht gesetzt: alle)
  cycleMinutes    nach so vielen Minuten jeweils zu einem anderen Schoner wechseln (nie)
  blankMinutes    den Monitor so viele Minuten nach dem Start des Schoners ausschalten (nie)
  lockMinutes     die Sitzung sperren (loginctl lock-session), sobald der Schoner so lange
                  gelaufen ist, oder &quot;start&quot; beim Start des Schoners (nie)
  onBattery       &quot;blank&quot;: im Akkubetrieb nur den Monitor ausschalten; &quot;saver&quot;: den Schoner
                  laufen lassen (blank)
Zeiten in Minuten (Bruchteile erlaubt); 0 oder &quot;never&quot; heißt nie.
</translation>
    </message>
</context>
<context>
    <name>DaemonPanel</name>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>%1 runs its own screen saver; Drowsel starts in this session only once you turn it on here.</source>
        <translation>%1 hat einen eigenen Bildschirmschoner; Drowsel startet in dieser Sitzung erst, wenn Sie es hier einschalten.</translation>
    </message>
    <message>
        <source>Start after:</source>
        <translation>Starten nach:</translation>
    </message>
    <message>
        <source>Saver:</source>
        <translation>Schoner:</translation>
    </message>
    <message>
        <source>Change saver every:</source>
        <translation>Schoner wechseln alle:</translation>
    </message>
    <message>
        <source>Now:</source>
        <translation>Jetzt:</translation>
    </message>
    <message>
        <source>Cannot save the settings in %1</source>
        <translation>Die Einstellungen können nicht in %1 gespeichert werden</translation>
    </message>
    <message>
        <source>Cannot start drowsel-daemon</source>
        <translation>drowsel-daemon kann nicht gestartet werden</translation>
    </message>
    <message>
        <source>Not running</source>
        <translation>Läuft nicht</translation>
    </message>
    <message>
        <source>Starting %1</source>
        <translation>%1 wird gestartet</translation>
    </message>
    <message>
        <source>Start the screen saver when the computer is idle</source>
        <translation>Bildschirmschoner starten, wenn der Rechner nicht benutzt wird</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) without input</source>
        <translation>
            <numerusform>%n Minute ohne Eingabe</numerusform>
            <numerusform>%n Minuten ohne Eingabe</numerusform>
        </translation>
    </message>
    <message>
        <source>A different one each time, at random among the savers ticked below</source>
        <translation>Jedes Mal ein anderer, zufällig aus den unten angekreuzten Schonern</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>Savers to choose from:</source>
        <translation>Schoner zur Auswahl:</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) after the saver starts</source>
        <translation>
            <numerusform>%n Minute nach dem Start des Schoners</numerusform>
            <numerusform>%n Minuten nach dem Start des Schoners</numerusform>
        </translation>
    </message>
    <message>
        <source>Turn the screen off:</source>
        <translation>Bildschirm ausschalten:</translation>
    </message>
    <message>
        <source>When the saver starts</source>
        <translation>Beim Start des Schoners</translation>
    </message>
    <message>
        <source>After the saver has run</source>
        <translation>Nachdem der Schoner gelaufen ist</translation>
    </message>
    <message>
        <source>Lock the session:</source>
        <translation>Sitzung sperren:</translation>
    </message>
    <message>
        <source>Lock the session after the saver has run:</source>
        <translation>Sitzung sperren, nachdem der Schoner gelaufen ist:</translation>
    </message>
    <message>
        <source>Only turn the screen off</source>
        <translation>Nur den Bildschirm ausschalten</translation>
    </message>
    <message>
        <source>Run the saver</source>
        <translation>Den Schoner laufen lassen</translation>
    </message>
    <message>
        <source>On battery:</source>
        <translation>Im Akkubetrieb:</translation>
    </message>
    <message>
        <source>Cannot lock: loginctl, which asks the desktop&apos;s locker, is not installed (it comes with systemd).</source>
        <translation>Sperren nicht möglich: loginctl, das die Bildschirmsperre der Arbeitsumgebung anspricht, ist nicht installiert (es gehört zu systemd).</translation>
    </message>
    <message>
        <source>The one chosen on the Savers tab (no savers are installed)</source>
        <translation>Der auf dem Reiter „Schoner“ gewählte (keine Schoner installiert)</translation>
    </message>
    <message>
        <source>%1, as chosen on the Savers tab</source>
        <translation>%1, wie auf dem Reiter „Schoner“ gewählt</translation>
    </message>
    <message>
        <source>this session tells no idle time, so the saver starts only when asked</source>
        <translation>diese Sitzung meldet keine Leerlaufzeit, daher startet der Schoner nur auf Anforderung</translation>
    </message>
    <message>
        <source>idle time from the X server</source>
        <translation>Leerlaufzeit vom X-Server</translation>
    </message>
    <message>
        <source>idle time from GNOME</source>
        <translation>Leerlaufzeit von GNOME</translation>
    </message>
    <message>
        <source>idle time from the Wayland compositor</source>
        <translation>Leerlaufzeit vom Wayland-Compositor</translation>
    </message>
    <message>
        <source>Not available: turning the screen off is left to the Wayland desktop&apos;s own power settings.</source>
        <translation>Nicht verfügbar: Das Ausschalten des Bildschirms übernehmen die Energieeinstellungen der Wayland-Arbeitsumgebung.</translation>
    </message>
    <message>
        <source>Not available: this X display cannot turn its monitors off (it has no DPMS power management).</source>
        <translation>Nicht verfügbar: Dieses X-Display kann seine Monitore nicht ausschalten (es hat keine DPMS-Energieverwaltung).</translation>
    </message>
    <message>
        <source>Showing %1</source>
        <translation>%1 wird angezeigt</translation>
    </message>
    <message>
        <source>On battery: the screen is off, no saver runs</source>
        <translation>Akkubetrieb: Der Bildschirm ist aus, kein Schoner läuft</translation>
    </message>
    <message>
        <source>Held off while a window fills the screen</source>
        <translation>Zurückgehalten, solange ein Fenster den Bildschirm füllt</translation>
    </message>
    <message>
        <source>Held off by %1</source>
        <translation>Zurückgehalten durch %1</translation>
    </message>
    <message>
        <source>Waiting for the computer to be idle</source>
        <translation>Wartet darauf, dass der Rechner nicht benutzt wird</translation>
    </message>
    <message>
        <source>Started, but no saver could run (see the log)</source>
        <translation>Gestartet, aber kein Schoner konnte laufen (siehe Protokoll)</translation>
    </message>
    <message>
        <source>The session is locked.</source>
        <translation>Die Sitzung ist gesperrt.</translation>
    </message>
    <message>
        <source>No screen locker answered; the screen is not locked (%1). Turn on your desktop&apos;s screen lock, or install a locker such as xss-lock with i3lock.</source>
        <translation>Keine Bildschirmsperre hat geantwortet; der Bildschirm ist nicht gesperrt (%1). Schalten Sie die Bildschirmsperre Ihrer Arbeitsumgebung ein oder installieren Sie eine Sperre wie xss-lock mit i3lock.</translation>
    </message>
    <message>
        <source>Asked the session to lock; nothing here can confirm that it did.</source>
        <translation>Die Sitzung wurde gebeten, sich zu sperren; ob sie es getan hat, lässt sich hier nicht bestätigen.</translation>
    </message>
</context>
<context>
    <name>DrowselConfigSheet</name>
    <message>
        <source>Reset to Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Computer name and time</source>
        <translation>Rechnername und Uhrzeit</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Shell Cmd</source>
        <translation>Shell-Befehl</translation>
    </message>
    <message>
        <source>Display Text</source>
        <translation>Angezeigter Text</translation>
    </message>
    <message>
        <source>Grab desktop images</source>
        <translation>Bildschirminhalt aufnehmen</translation>
    </message>
    <message>
        <source>Choose random images</source>
        <translation>Zufällige Bilder wählen</translation>
    </message>
    <message>
        <source>Images from:</source>
        <translation>Bilder aus:</translation>
    </message>
    <message>
        <source>(Local folder, or URL of RSS or Atom feed)</source>
        <translation>(Lokaler Ordner oder URL eines RSS- oder Atom-Feeds)</translation>
    </message>
</context>
<context>
    <name>DrowselView</name>
    <message>
        <source>The preferences of %1 cannot be shown: %2</source>
        <translation>Die Einstellungen von %1 können nicht angezeigt werden: %2</translation>
    </message>
</context>
<context>
    <name>OptionsPane</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>%1 has no options.</source>
        <translation>%1 hat keine Optionen.</translation>
    </message>
    <message>
        <source>Changed, not saved yet: OK keeps the changes, Revert drops them.</source>
        <translation>Geändert, noch nicht gespeichert: OK übernimmt die Änderungen, Verwerfen verwirft sie.</translation>
    </message>
    <message>
        <source>Reading the options of %1…</source>
        <translation>Optionen von %1 werden gelesen …</translation>
    </message>
    <message>
        <source>The options of %1 cannot be shown: %2</source>
        <translation>Die Optionen von %1 können nicht angezeigt werden: %2</translation>
    </message>
</context>
<context>
    <name>PreviewLink</name>
    <message>
        <source>%1 Preferences</source>
        <translation>Einstellungen für %1</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Pictures (%1)</source>
        <translation>Bilder (%1)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>RemoteSaverView</name>
    <message>
        <source>Starting…</source>
        <translation>Wird gestartet …</translation>
    </message>
    <message>
        <source>%1 stopped responding</source>
        <translation>%1 reagiert nicht mehr</translation>
    </message>
    <message>
        <source>%1 crashed (%2)</source>
        <translation>%1 ist abgestürzt (%2)</translation>
    </message>
    <message>
        <source>%1 stopped (exit status %2)</source>
        <translation>%1 wurde beendet (Exit-Status %2)</translation>
    </message>
</context>
<context>
    <name>SaverChild</name>
    <message>
        <source>%1 needed more than the %2 of memory it may use</source>
        <translation>%1 brauchte mehr als die %2 Speicher, die es belegen darf</translation>
    </message>
</context>
<context>
    <name>SaverDescriber</name>
    <message>
        <source>%1 did not say what its options are within %2 seconds</source>
        <translation>%1 hat seine Optionen nicht innerhalb von %2 Sekunden genannt</translation>
    </message>
    <message>
        <source>%1 said too much about its options</source>
        <translation>%1 hat zu viel über seine Optionen ausgegeben</translation>
    </message>
    <message>
        <source>cannot run %1: %2</source>
        <translation>%1 kann nicht ausgeführt werden: %2</translation>
    </message>
    <message>
        <source>%1 crashed as it loaded (%2)</source>
        <translation>%1 ist beim Laden abgestürzt (%2)</translation>
    </message>
    <message>
        <source>%1 cannot be loaded (exit status %2)</source>
        <translation>%1 kann nicht geladen werden (Exit-Status %2)</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>SaverRunner</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Quit Drowsel Runner</source>
        <translation>Drowsel Runner beenden</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About Drowsel</source>
        <translation>Über Drowsel</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <translation>Version %1 (%2)</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>The preferences of %1 cannot be shown: %2</source>
        <translation>Die Einstellungen von %1 können nicht angezeigt werden: %2</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Screen Saver</source>
        <translation>Bildschirmschoner</translation>
    </message>
    <message>
        <source>Savers</source>
        <translation>Schoner</translation>
    </message>
    <message>
        <source>When Idle</source>
        <translation>Bei Inaktivität</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Show the saver on every screen until a key is pressed or the mouse moves</source>
        <translation>Den Schoner auf allen Bildschirmen zeigen, bis eine Taste gedrückt oder die Maus bewegt wird</translation>
    </message>
    <message>
        <source>Another saver is about to be shown.</source>
        <translation>Gleich wird ein anderer Schoner angezeigt.</translation>
    </message>
    <message>
        <source>Keep the changes to the options of %1?</source>
        <translation>Die Änderungen an den Optionen von %1 behalten?</translation>
    </message>
    <message>
        <source>Changes not kept are lost.</source>
        <translation>Nicht behaltene Änderungen gehen verloren.</translation>
    </message>
    <message>
        <source>The window is about to close.</source>
        <translation>Das Fenster wird gleich geschlossen.</translation>
    </message>
</context>
<context>
    <name>Stepper</name>
    <message>
        <source>Increase</source>
        <translation>Erhöhen</translation>
    </message>
    <message>
        <source>Decrease</source>
        <translation>Verringern</translation>
    </message>
</context>
</TS>
