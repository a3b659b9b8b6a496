<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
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
        <translation>Aufruf: drowsel-daemon [--unless-desktop-saver | --activate | --deactivate | --status | --exit |
                       --help]
  (ohne Option) die Leerlaufzeit beobachten und den Schoner nach der Wartezeit starten
  --unless-desktop-saver
                ebenso, außer die Arbeitsumgebung hat einen eigenen Bildschirmschoner (GNOME,
                KDE Plasma, Xfce, MATE, Cinnamon): dann dies melden und enden (der
                Autostart-Eintrag des Systems)
  --activate    den Schoner jetzt starten
  --deactivate  den Schoner beenden
  --status      active SAVER, starting SAVER, active (no saver), inhibited oder inactive ausgeben
  --exit        den laufenden Daemon beenden
</translation>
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
        <translation>Einstellungen, in %1 (bei jeder Änderung der Datei neu gelesen):
  timeoutMinutes  Leerlaufzeit, bis der Schoner startet (10)
  saver           Name eines Schoners, &quot;random&quot; oder nicht gesetzt für die Wahl des Runners
  savers          die Schoner, aus denen random und cycle wählen, durch Kommas getrennt
                  (nicht gesetzt: alle)
  cycleMinutes    nach so vielen Minuten jeweils zu einem anderen Schoner wechseln (nie)
  blankMinutes    den Monitor so viele Minuten nach dem Start des Schoners ausschalten (nie)
  lockMinutes     die Sitzung sperren (loginctl lock-session), sobald der Schoner so lange
                  gelaufen ist (nie)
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
        <source>Start the screen saver</source>
        <translation>Bildschirmschoner starten</translation>
    </message>
    <message>
        <source>%1 runs its own screen saver; Drowsel starts in this session only once you turn it on here.</source>
        <translation>%1 hat einen eigenen Bildschirmschoner; Drowsel startet in dieser Sitzung erst, wenn Sie es hier einschalten.</translation>
    </message>
    <message numerus="yes">
        <source> minute(s)</source>
        <comment>after a count</comment>
        <translation>
            <numerusform> Minute</numerusform>
            <numerusform> Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>Start after:</source>
        <translation>Starten nach:</translation>
    </message>
    <message>
        <source>Random among the chosen</source>
        <translation>Zufällig aus der Auswahl</translation>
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
        <source>Chosen savers:</source>
        <translation>Ausgewählte Schoner:</translation>
    </message>
    <message numerus="yes">
        <source> more minute(s)</source>
        <comment>after a count</comment>
        <translation>
            <numerusform> weitere Minute</numerusform>
            <numerusform> weitere Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>not available here</source>
        <translation>hier nicht verfügbar</translation>
    </message>
    <message>
        <source>Blank the screen after:</source>
        <translation>Bildschirm ausschalten nach:</translation>
    </message>
    <message>
        <source>not available here (no loginctl)</source>
        <translation>hier nicht verfügbar (kein loginctl)</translation>
    </message>
    <message>
        <source>Lock the session after:</source>
        <translation>Sitzung sperren nach:</translation>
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
        <source>Active: %1</source>
        <translation>Aktiv: %1</translation>
    </message>
    <message>
        <source>Starting %1</source>
        <translation>%1 wird gestartet</translation>
    </message>
    <message>
        <source>Held off by a full-screen window</source>
        <translation>Durch ein Vollbildfenster zurückgehalten</translation>
    </message>
    <message>
        <source>Inhibited by %1</source>
        <translation>Unterdrückt durch %1</translation>
    </message>
    <message>
        <source>Waiting for the session to be idle</source>
        <translation>Wartet darauf, dass die Sitzung untätig ist</translation>
    </message>
    <message>
        <source>Active, but no saver could start</source>
        <translation>Aktiv, aber kein Schoner konnte starten</translation>
    </message>
    <message>
        <source>idle source: %1</source>
        <translation>Leerlaufquelle: %1</translation>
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
        <source>%1 cannot be loaded: %2</source>
        <translation>%1 kann nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>%1 has no options.</source>
        <translation>%1 hat keine Optionen.</translation>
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
        <source>%1 cannot run:
%2</source>
        <translation>%1 kann nicht laufen:
%2</translation>
    </message>
    <message>
        <source>this saver</source>
        <translation>diesen Schoner</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <translation>Version %1 (%2)</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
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
