#include "platform/Bundle.h"

#include "platform/JsonText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

Bundle::Bundle(const QString &path, const QVariantMap &info) : m_path(path), m_info(info) {}

Bundle::~Bundle()
{
    // Modules stay loaded: objects and tables made from them may outlive this reference.
}

std::shared_ptr<Bundle> Bundle::open(const QString &path)
{
    QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QFile infoFile(clean + "/Contents/Info.json");
    if (!infoFile.open(QIODevice::ReadOnly))
        return nullptr;
    auto doc = JsonText::parse(infoFile.readAll());
    if (!doc || doc->typeId() != QMetaType::QVariantMap)
        return nullptr;
    return std::shared_ptr<Bundle>(new Bundle(clean, doc->toMap()));
}

std::shared_ptr<Bundle> Bundle::bundleForAddress(const void *address)
{
    Dl_info info;
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return nullptr;
    // <bundle>/Contents/Linux/<module>
    QFileInfo module(QFile::decodeName(info.dli_fname));
    QDir dir = module.absoluteDir();
    if (dir.dirName() != "Linux" || !dir.cdUp() || dir.dirName() != "Contents" || !dir.cdUp())
        return nullptr;
    return open(dir.absolutePath());
}

std::shared_ptr<Bundle> Bundle::bundleForObject(const void *object)
{
    if (!object)
        return nullptr;
    const void *vtable = *static_cast<const void *const *>(object);
    return bundleForAddress(vtable);
}

QString Bundle::resourcePath() const
{
    return m_path + "/Contents/Resources";
}

QString Bundle::modulePath() const
{
    QString module = infoString("module");
    return module.isEmpty() ? QString() : m_path + "/Contents/Linux/" + module;
}

QString Bundle::name() const
{
    QString n = infoString("name");
    return n.isEmpty() ? QFileInfo(m_path).completeBaseName() : n;
}

bool Bundle::load()
{
    if (m_handle)
        return true;
    QString module = modulePath();
    if (module.isEmpty()) {
        m_loadError = "no module named in " + m_path + "/Contents/Info.json";
        return false;
    }
    m_handle = dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *e = dlerror();
        m_loadError = e ? QString::fromLocal8Bit(e) : module;
        return false;
    }
    return true;
}

QString Bundle::functionTableSymbol(const QString &bundlePath)
{
    return QFileInfo(bundlePath).completeBaseName().toLower() + QStringLiteral("_drowsel_function_table");
}

void *Bundle::dataPointerForName(const QString &symbol)
{
    if (!load())
        return nullptr;
    return dlsym(m_handle, symbol.toUtf8().constData());
}

PrincipalClassFactory Bundle::principalClass()
{
    QString cls = principalClassName();
    if (cls.isEmpty())
        return nullptr;
    return reinterpret_cast<PrincipalClassFactory>(dataPointerForName(cls + "_create"));
}
