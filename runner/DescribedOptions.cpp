#include "runner/DescribedOptions.h"

#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"
#include "sheet/DrowselConfigSheet.h"

#include <QCoreApplication>
#include <QFileInfo>

DescribedOptions::DescribedOptions(const SaverDescription &description, const QString &bundlePath)
    : m_description(description), m_bundlePath(bundlePath)
{
    // The table points into the description's texts, which live as long as this.
    for (const SaverDescription::Switch &s : m_description.switches)
        m_table.push_back({s.option.constData(), s.specifier.constData(),
                           s.takesValue ? XrmoptionSepArg : XrmoptionNoArg,
                           s.value.isNull() ? nullptr : const_cast<char *>(s.value.constData())});
    m_table.push_back({nullptr, nullptr, 0, nullptr});
    UserDefaults &defaults = UserDefaults::forDomain(m_description.domain);
    defaults.registerDefaults(m_description.defaults);
    m_controller = std::make_unique<UserDefaultsController>(defaults, m_description.defaults);
}

DescribedOptions::~DescribedOptions() = default;

QWidget *DescribedOptions::makeSheet(QString *why)
{
    const QString name = m_description.name;
    const QString path = m_bundlePath + "/Contents/Resources/" + m_description.descriptionFile;
    if (m_description.descriptionFile.isEmpty() || !QFileInfo(path).isFile()) {
        *why = QCoreApplication::translate("DescribedOptions", "%1 has no options.").arg(name);
        return nullptr;
    }
    QString failure;
    if (QWidget *sheet = DrowselConfigSheet::create(path, m_table.data(), m_controller.get(), nullptr, &failure))
        return sheet;
    *why = QCoreApplication::translate("DescribedOptions", "The options of %1 cannot be shown: %2").arg(name, failure);
    return nullptr;
}
