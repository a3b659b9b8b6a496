<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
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
        <translation>Utilisation : drowsel-daemon [--unless-desktop-saver | --activate | --deactivate | --status |
                             --exit | --help]
  (sans option) surveiller l&apos;inactivité et lancer l&apos;économiseur une fois le délai écoulé
  --unless-desktop-saver
                de même, sauf si le bureau a son propre économiseur d&apos;écran (GNOME, KDE Plasma,
                Xfce, MATE, Cinnamon)&#xa0;: le signaler alors et s&apos;arrêter (l&apos;entrée de
                démarrage automatique du système)
  --activate    lancer l&apos;économiseur maintenant
  --deactivate  arrêter l&apos;économiseur
  --status      afficher active SAVER, starting SAVER, active (no saver), inhibited ou inactive
  --exit        arrêter le démon en cours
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
        <translation>Réglages, dans %1 (relus à chaque modification du fichier)&#xa0;:
  timeoutMinutes  temps d&apos;inactivité avant le lancement de l&apos;économiseur (10)
  saver           le nom d&apos;un économiseur, «&#xa0;random&#xa0;», ou absent pour le choix du runner
  savers          les économiseurs parmi lesquels random et cycle choisissent, séparés par des
                  virgules (absent&#xa0;: tous)
  cycleMinutes    passer à un autre économiseur au bout de ce nombre de minutes (jamais)
  blankMinutes    éteindre le moniteur ce nombre de minutes après le lancement de l&apos;économiseur
                  (jamais)
  lockMinutes     verrouiller la session (loginctl lock-session) une fois que l&apos;économiseur a
                  tourné aussi longtemps (jamais)
Durées en minutes (fractions permises)&#xa0;; 0 ou «&#xa0;never&#xa0;» signifie jamais.
</translation>
    </message>
</context>
<context>
    <name>DaemonPanel</name>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>Start the screen saver</source>
        <translation>Lancer l&apos;économiseur d&apos;écran</translation>
    </message>
    <message>
        <source>%1 runs its own screen saver; Drowsel starts in this session only once you turn it on here.</source>
        <translation>%1 a son propre économiseur d&apos;écran&#xa0;; Drowsel ne démarre dans cette session qu&apos;une fois activé ici.</translation>
    </message>
    <message numerus="yes">
        <source> minute(s)</source>
        <comment>after a count</comment>
        <translation>
            <numerusform> minute</numerusform>
            <numerusform> minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>Start after:</source>
        <translation>Lancer après&#xa0;:</translation>
    </message>
    <message>
        <source>Random among the chosen</source>
        <translation>Au hasard parmi ceux choisis</translation>
    </message>
    <message>
        <source>Saver:</source>
        <translation>Économiseur&#xa0;:</translation>
    </message>
    <message>
        <source>Change saver every:</source>
        <translation>Changer d&apos;économiseur toutes les&#xa0;:</translation>
    </message>
    <message>
        <source>Chosen savers:</source>
        <translation>Économiseurs choisis&#xa0;:</translation>
    </message>
    <message numerus="yes">
        <source> more minute(s)</source>
        <comment>after a count</comment>
        <translation>
            <numerusform> minute de plus</numerusform>
            <numerusform> minutes de plus</numerusform>
        </translation>
    </message>
    <message>
        <source>not available here</source>
        <translation>non disponible ici</translation>
    </message>
    <message>
        <source>Blank the screen after:</source>
        <translation>Éteindre l&apos;écran après&#xa0;:</translation>
    </message>
    <message>
        <source>not available here (no loginctl)</source>
        <translation>non disponible ici (pas de loginctl)</translation>
    </message>
    <message>
        <source>Lock the session after:</source>
        <translation>Verrouiller la session après&#xa0;:</translation>
    </message>
    <message>
        <source>Now:</source>
        <translation>Maintenant&#xa0;:</translation>
    </message>
    <message>
        <source>Cannot save the settings in %1</source>
        <translation>Impossible d&apos;enregistrer les réglages dans %1</translation>
    </message>
    <message>
        <source>Cannot start drowsel-daemon</source>
        <translation>Impossible de lancer drowsel-daemon</translation>
    </message>
    <message>
        <source>Not running</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Active: %1</source>
        <translation>Actif&#xa0;: %1</translation>
    </message>
    <message>
        <source>Starting %1</source>
        <translation>Lancement de %1</translation>
    </message>
    <message>
        <source>Held off by a full-screen window</source>
        <translation>Retenu par une fenêtre en plein écran</translation>
    </message>
    <message>
        <source>Inhibited by %1</source>
        <translation>Empêché par %1</translation>
    </message>
    <message>
        <source>Waiting for the session to be idle</source>
        <translation>En attente de l&apos;inactivité de la session</translation>
    </message>
    <message>
        <source>Active, but no saver could start</source>
        <translation>Actif, mais aucun économiseur n&apos;a pu démarrer</translation>
    </message>
    <message>
        <source>idle source: %1</source>
        <translation>source d&apos;inactivité&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>DrowselConfigSheet</name>
    <message>
        <source>Reset to Defaults</source>
        <translation>Valeurs par défaut</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Computer name and time</source>
        <translation>Nom de l&apos;ordinateur et heure</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Shell Cmd</source>
        <translation>Commande shell</translation>
    </message>
    <message>
        <source>Display Text</source>
        <translation>Texte affiché</translation>
    </message>
    <message>
        <source>Grab desktop images</source>
        <translation>Capturer le bureau</translation>
    </message>
    <message>
        <source>Choose random images</source>
        <translation>Choisir des images au hasard</translation>
    </message>
    <message>
        <source>Images from:</source>
        <translation>Images depuis&#xa0;:</translation>
    </message>
    <message>
        <source>(Local folder, or URL of RSS or Atom feed)</source>
        <translation>(Dossier local, ou URL d&apos;un flux RSS ou Atom)</translation>
    </message>
</context>
<context>
    <name>DrowselView</name>
    <message>
        <source>The preferences of %1 cannot be shown: %2</source>
        <translation>Impossible d&apos;afficher les préférences de %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>OptionsPane</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>%1 cannot be loaded: %2</source>
        <translation>Impossible de charger %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 has no options.</source>
        <translation>%1 n&apos;a pas d&apos;options.</translation>
    </message>
</context>
<context>
    <name>PreviewLink</name>
    <message>
        <source>%1 Preferences</source>
        <translation>Préférences de %1</translation>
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
        <translation>Images (%1)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>RemoteSaverView</name>
    <message>
        <source>Starting…</source>
        <translation>Lancement…</translation>
    </message>
</context>
<context>
    <name>SaverRunner</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Préférences…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Quit Drowsel Runner</source>
        <translation>Quitter Drowsel Runner</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>About Drowsel</source>
        <translation>À propos de Drowsel</translation>
    </message>
    <message>
        <source>%1 cannot run:
%2</source>
        <translation>%1 ne peut pas fonctionner&#xa0;:
%2</translation>
    </message>
    <message>
        <source>this saver</source>
        <translation>cet économiseur</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <translation>Version %1 (%2)</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>À propos de %1</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Screen Saver</source>
        <translation>Économiseur d&apos;écran</translation>
    </message>
    <message>
        <source>Savers</source>
        <translation>Économiseurs</translation>
    </message>
    <message>
        <source>When Idle</source>
        <translation>En cas d&apos;inactivité</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Show the saver on every screen until a key is pressed or the mouse moves</source>
        <translation>Afficher l&apos;économiseur sur tous les écrans jusqu&apos;à ce qu&apos;une touche soit pressée ou que la souris bouge</translation>
    </message>
</context>
<context>
    <name>Stepper</name>
    <message>
        <source>Increase</source>
        <translation>Augmenter</translation>
    </message>
    <message>
        <source>Decrease</source>
        <translation>Diminuer</translation>
    </message>
</context>
</TS>
