<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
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
        <translation>Utilisation : drowsel-daemon [--unless-desktop-saver | --activate | --deactivate | --status |
                             --exit | --help | --version]
  (sans option) surveiller l&apos;inactivité et lancer l&apos;économiseur une fois le délai écoulé
  --unless-desktop-saver
                de même, sauf si le bureau a son propre économiseur d&apos;écran (GNOME, KDE Plasma,
                Xfce, MATE, Cinnamon)&#xa0;: le signaler alors et s&apos;arrêter (l&apos;entrée de
                démarrage automatique du système)
  --activate    lancer l&apos;économiseur maintenant
  --deactivate  arrêter l&apos;économiseur
  --status      afficher active SAVER, starting SAVER, active (no saver), inhibited ou inactive
  --exit        arrêter le démon en cours
  --version     afficher la version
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
        <translation>Réglages, dans %1 (relus à chaque modification du fichier&#xa0;; un fichier inutilisable laisse en
vigueur les derniers réglages valides)&#xa0;:
  timeoutMinutes  temps d&apos;inactivité avant le lancement de l&apos;économiseur (10)
  random          true&#xa0;: un économiseur au hasard parmi `savers`, au lieu de celui choisi dans
                  l&apos;onglet Économiseurs de drowsel-settings (son selectedSaver, dans %2)
  randomPerOutput true, avec random&#xa0;: un économiseur différent sur chaque moniteur
  savers          les économiseurs parmi lesquels random et cycle choisissent, séparés par des
                  virgules (absent&#xa0;: tous)
  cycleMinutes    passer à un autre économiseur au bout de ce nombre de minutes (jamais)
  blankMinutes    éteindre le moniteur ce nombre de minutes après le lancement de l&apos;économiseur
                  (jamais)
  lockMinutes     verrouiller la session (loginctl lock-session) une fois que l&apos;économiseur a
                  tourné aussi longtemps, ou «&#xa0;start&#xa0;» dès son lancement (jamais)
  onBattery       «&#xa0;blank&#xa0;»&#xa0;: sur batterie, seulement éteindre le moniteur&#xa0;; «&#xa0;saver&#xa0;»&#xa0;: lancer
                  l&apos;économiseur (blank)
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
        <source>%1 runs its own screen saver; Drowsel starts in this session only once you turn it on here.</source>
        <translation>%1 a son propre économiseur d&apos;écran&#xa0;; Drowsel ne démarre dans cette session qu&apos;une fois activé ici.</translation>
    </message>
    <message>
        <source>Start after:</source>
        <translation>Lancer après&#xa0;:</translation>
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
        <source>Starting %1</source>
        <translation>Lancement de %1</translation>
    </message>
    <message>
        <source>Start the screen saver when the computer is idle</source>
        <translation>Lancer l&apos;économiseur d&apos;écran quand l&apos;ordinateur est inactif</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) without input</source>
        <translation>
            <numerusform>%n minute sans activité</numerusform>
            <numerusform>%n minutes sans activité</numerusform>
        </translation>
    </message>
    <message>
        <source>A different one each time, at random among the savers ticked below</source>
        <translation>Un économiseur différent à chaque fois, tiré au hasard parmi ceux cochés ci-dessous</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>Savers to choose from:</source>
        <translation>Économiseurs au choix&#xa0;:</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) after the saver starts</source>
        <translation>
            <numerusform>%n minute après le lancement de l&apos;économiseur</numerusform>
            <numerusform>%n minutes après le lancement de l&apos;économiseur</numerusform>
        </translation>
    </message>
    <message>
        <source>Turn the screen off:</source>
        <translation>Éteindre l&apos;écran&#xa0;:</translation>
    </message>
    <message>
        <source>When the saver starts</source>
        <translation>Au lancement de l&apos;économiseur</translation>
    </message>
    <message>
        <source>After the saver has run</source>
        <translation>Après que l&apos;économiseur a tourné</translation>
    </message>
    <message>
        <source>Lock the session:</source>
        <translation>Verrouiller la session&#xa0;:</translation>
    </message>
    <message>
        <source>Lock the session after the saver has run:</source>
        <translation>Verrouiller la session après que l&apos;économiseur a tourné&#xa0;:</translation>
    </message>
    <message>
        <source>Only turn the screen off</source>
        <translation>Seulement éteindre l&apos;écran</translation>
    </message>
    <message>
        <source>Run the saver</source>
        <translation>Lancer l&apos;économiseur</translation>
    </message>
    <message>
        <source>On battery:</source>
        <translation>Sur batterie&#xa0;:</translation>
    </message>
    <message>
        <source>Cannot lock: loginctl, which asks the desktop&apos;s locker, is not installed (it comes with systemd).</source>
        <translation>Verrouillage impossible&#xa0;: loginctl, qui sollicite le verrouilleur du bureau, n&apos;est pas installé (il est fourni avec systemd).</translation>
    </message>
    <message>
        <source>The one chosen on the Savers tab (no savers are installed)</source>
        <translation>Celui choisi dans l&apos;onglet Économiseurs (aucun économiseur n&apos;est installé)</translation>
    </message>
    <message>
        <source>%1, as chosen on the Savers tab</source>
        <translation>%1, choisi dans l&apos;onglet Économiseurs</translation>
    </message>
    <message>
        <source>this session tells no idle time, so the saver starts only when asked</source>
        <translation>cette session n&apos;indique pas le temps d&apos;inactivité, l&apos;économiseur ne se lance donc que sur demande</translation>
    </message>
    <message>
        <source>idle time from the X server</source>
        <translation>temps d&apos;inactivité fourni par le serveur X</translation>
    </message>
    <message>
        <source>idle time from GNOME</source>
        <translation>temps d&apos;inactivité fourni par GNOME</translation>
    </message>
    <message>
        <source>idle time from the Wayland compositor</source>
        <translation>temps d&apos;inactivité fourni par le compositeur Wayland</translation>
    </message>
    <message>
        <source>Not available: turning the screen off is left to the Wayland desktop&apos;s own power settings.</source>
        <translation>Non disponible&#xa0;: l&apos;extinction de l&apos;écran est laissée aux réglages d&apos;énergie du bureau Wayland.</translation>
    </message>
    <message>
        <source>Not available: this X display cannot turn its monitors off (it has no DPMS power management).</source>
        <translation>Non disponible&#xa0;: cet affichage X ne peut pas éteindre ses moniteurs (il n&apos;a pas de gestion d&apos;énergie DPMS).</translation>
    </message>
    <message>
        <source>Showing %1</source>
        <translation>Affichage de %1</translation>
    </message>
    <message>
        <source>On battery: the screen is off, no saver runs</source>
        <translation>Sur batterie&#xa0;: l&apos;écran est éteint, aucun économiseur ne tourne</translation>
    </message>
    <message>
        <source>Held off while a window fills the screen</source>
        <translation>Retenu tant qu&apos;une fenêtre occupe tout l&apos;écran</translation>
    </message>
    <message>
        <source>Held off by %1</source>
        <translation>Retenu par %1</translation>
    </message>
    <message>
        <source>Waiting for the computer to be idle</source>
        <translation>En attente de l&apos;inactivité de l&apos;ordinateur</translation>
    </message>
    <message>
        <source>Started, but no saver could run (see the log)</source>
        <translation>Lancé, mais aucun économiseur n&apos;a pu tourner (voir le journal)</translation>
    </message>
    <message>
        <source>The session is locked.</source>
        <translation>La session est verrouillée.</translation>
    </message>
    <message>
        <source>No screen locker answered; the screen is not locked (%1). Turn on your desktop&apos;s screen lock, or install a locker such as xss-lock with i3lock.</source>
        <translation>Aucun verrouilleur d&apos;écran n&apos;a répondu&#xa0;; l&apos;écran n&apos;est pas verrouillé (%1). Activez le verrouillage d&apos;écran de votre bureau, ou installez un verrouilleur comme xss-lock avec i3lock.</translation>
    </message>
    <message>
        <source>Asked the session to lock; nothing here can confirm that it did.</source>
        <translation>Verrouillage demandé à la session&#xa0;; rien ici ne permet de confirmer qu&apos;il a eu lieu.</translation>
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
        <source>%1 has no options.</source>
        <translation>%1 n&apos;a pas d&apos;options.</translation>
    </message>
    <message>
        <source>Changed, not saved yet: OK keeps the changes, Revert drops them.</source>
        <translation>Modifié, pas encore enregistré&#xa0;: OK conserve les modifications, Rétablir les abandonne.</translation>
    </message>
    <message>
        <source>Reading the options of %1…</source>
        <translation>Lecture des options de %1…</translation>
    </message>
    <message>
        <source>The options of %1 cannot be shown: %2</source>
        <translation>Impossible d&apos;afficher les options de %1&#xa0;: %2</translation>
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
    <message>
        <source>%1 stopped responding</source>
        <translation>%1 ne répond plus</translation>
    </message>
    <message>
        <source>%1 crashed (%2)</source>
        <translation>%1 a planté (%2)</translation>
    </message>
    <message>
        <source>%1 stopped (exit status %2)</source>
        <translation>%1 s&apos;est arrêté (code de sortie %2)</translation>
    </message>
</context>
<context>
    <name>SaverChild</name>
    <message>
        <source>%1 needed more than the %2 of memory it may use</source>
        <translation>%1 a eu besoin de plus que les %2 de mémoire auxquels il a droit</translation>
    </message>
</context>
<context>
    <name>SaverDescriber</name>
    <message>
        <source>%1 did not say what its options are within %2 seconds</source>
        <translation>%1 n&apos;a pas indiqué ses options en moins de %2 secondes</translation>
    </message>
    <message>
        <source>%1 said too much about its options</source>
        <translation>%1 en a trop dit sur ses options</translation>
    </message>
    <message>
        <source>cannot run %1: %2</source>
        <translation>impossible de lancer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 crashed as it loaded (%2)</source>
        <translation>%1 a planté au chargement (%2)</translation>
    </message>
    <message>
        <source>%1 cannot be loaded (exit status %2)</source>
        <translation>Impossible de charger %1 (code de sortie %2)</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>Impossible de lire %1&#xa0;: %2</translation>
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
        <source>Version %1 (%2)</source>
        <translation>Version %1 (%2)</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>À propos de %1</translation>
    </message>
    <message>
        <source>The preferences of %1 cannot be shown: %2</source>
        <translation>Impossible d&apos;afficher les préférences de %1&#xa0;: %2</translation>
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
    <message>
        <source>Another saver is about to be shown.</source>
        <translation>Un autre économiseur va être affiché.</translation>
    </message>
    <message>
        <source>Keep the changes to the options of %1?</source>
        <translation>Conserver les modifications des options de %1&#xa0;?</translation>
    </message>
    <message>
        <source>Changes not kept are lost.</source>
        <translation>Les modifications non conservées seront perdues.</translation>
    </message>
    <message>
        <source>The window is about to close.</source>
        <translation>La fenêtre va se fermer.</translation>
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
