/*
 * Rebuilds a saver's options from a SaverDescription. The constructor turns the switches into an
 * XrmOptionDescRec table, registers the defaults and makes the controller. makeSheet builds the
 * sheet from the bundle's XML file and records each bound key's value at that moment.
 * pendingValues compares the current values against those records.
 */
#include "runner/DescribedOptions.h"

#include <drowsel/screenhack.h>

#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"
#include "sheet/DrowselConfigSheet.h"

#include <QDialog>
#include <QFileInfo>

DescribedOptions::DescribedOptions(const SaverDescription &description, const QString &bundlePath)
    : m_description(description), m_bundlePath(bundlePath)
{
    // The table points into the description's texts, which live as long as this.
    for (const SaverDescription::Switch &s : m_description.switches)
        m_table.push_back({s.option.constData(), s.specifier.constData(),
                           s.takesValue ? XrmoptionSepArg : XrmoptionNoArg,
                           s.value.isNull() ? nullptr : const_cast<char *>(s.value.constData())});
    // The all-null entry ends the table for whatever reads it.
    m_table.push_back({nullptr, nullptr, 0, nullptr});
    UserDefaults &defaults = UserDefaults::forDomain(m_description.domain);
    defaults.registerDefaults(m_description.defaults);
    m_controller = std::make_unique<UserDefaultsController>(defaults, m_description.defaults);
}

DescribedOptions::~DescribedOptions() = default;

QWidget *DescribedOptions::makeSheet(QString *why)
{
    why->clear();
    const QString path = m_bundlePath + "/Contents/Resources/" + m_description.descriptionFile;
    // No description file, or one missing from the bundle, returns null with `why` left empty (it
    // was cleared above), which reads as a saver without options.
    if (m_description.descriptionFile.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    if (QWidget *sheet = DrowselConfigSheet::create(path, m_table.data(), m_controller.get(), nullptr, why)) {
        m_sheet = sheet;
        UserDefaults &defaults = UserDefaults::forDomain(m_description.domain);
        m_startValues.clear();
        // Only controls whose drowselKeyPath starts with "values." are recorded, under the key
        // after that 7-character prefix: "values.speed" is stored as "speed".
        for (QWidget *control : sheet->findChildren<QWidget *>()) {
            const QString path = control->property("drowselKeyPath").toString();
            if (path.startsWith("values."))
                m_startValues.insert(path.mid(7), defaults.objectForKey(path.mid(7)));
        }
        // Saved or dropped: nothing is pending any more.
        QObject::connect(static_cast<QDialog *>(sheet), &QDialog::finished, sheet, [this] { m_startValues.clear(); });
        return sheet;
    }
    return nullptr;
}

QVariantMap DescribedOptions::pendingValues() const
{
    QVariantMap pending;
    // The sheet's pending values show through its overlay on the saver's preferences.
    UserDefaults &defaults = UserDefaults::forDomain(m_description.domain);
    for (auto it = m_startValues.cbegin(); it != m_startValues.cend(); ++it) {
        const QVariant now = defaults.objectForKey(it.key());
        // A key whose value now differs from its start is pending. After the sheet finishes, the
        // map is empty, so nothing is.
        if (now != it.value())
            pending.insert(it.key(), now);
    }
    return pending;
}
