/*
 * Opens saver bundle directories by reading Contents/Info.json into a map, and finds the bundle
 * that holds a given code address by walking up from the path of the shared object that contains
 * it. Loading is lazy: dataPointerForName and principalClass both call load, which checks that the
 * module name and its resolved path stay inside Contents/Linux, dlopens it, and requires the
 * function-table symbol before it keeps the handle. Each failure leaves a one-line reason in
 * m_loadError, which loadError returns. The destructor leaves the module loaded.
 */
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

// The path is made absolute and cleaned, so bundlePath and the prefix test in load work on one
// spelling. The result is null unless Info.json holds a JSON object.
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
    // dladdr names the file of the loaded object that contains the address. Only a file whose
    // directory is named Linux, inside one named Contents, counts; the bundle is the directory
    // above those.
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
    // The first word of a polymorphic object is its vtable pointer under the Itanium C++ ABI, and
    // the vtable lies in the module that defines the class.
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
    // The handle is cached, so once a load succeeds, later calls return true without checking
    // again.
    if (m_handle)
        return true;
    const QString module = infoString("module");
    if (module.isEmpty()) {
        m_loadError = "no module named in " + m_path + "/Contents/Info.json";
        return false;
    }
    // The module is a file of Contents/Linux, where the view looks for its bundle from its own address; a
    // name or a link that leads anywhere else would load code from outside the bundle.
    if (module.contains('/') || module == "." || module == "..") {
        m_loadError = QString("module \"%1\" is not a file name in Contents/Linux").arg(module);
        return false;
    }
    // canonicalFilePath resolves links and is empty when the file does not exist.
    const QString resolved = QFileInfo(modulePath()).canonicalFilePath();
    if (resolved.isEmpty()) {
        m_loadError = "no module file " + modulePath();
        return false;
    }
    // Both sides are canonical, so a module linked to a file in some other directory fails this
    // prefix test.
    if (!resolved.startsWith(QFileInfo(m_path).canonicalFilePath() + "/Contents/Linux/")) {
        m_loadError = QString("module \"%1\" leads outside Contents/Linux, to %2").arg(module, resolved);
        return false;
    }
    // RTLD_NOW makes unresolved symbols fail here rather than at first call. RTLD_LOCAL keeps each
    // bundle's symbols out of the global namespace, so two bundles can export the same names.
    void *handle = dlopen(QFile::encodeName(modulePath()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *e = dlerror();
        m_loadError = e ? QString::fromLocal8Bit(e) : modulePath();
        return false;
    }
    // Every view of the saver starts from this table: a module without it is no saver.
    const QString table = functionTableSymbol(m_path);
    if (!dlsym(handle, table.toUtf8().constData())) {
        m_loadError = QString("no symbol \"%1\" in %2").arg(table, modulePath());
        // m_handle stays null here, so a later call tries the whole load again.
        return false;
    }
    m_handle = handle;
    return true;
}

QString Bundle::functionTableSymbol(const QString &bundlePath)
{
    // completeBaseName strips only the last suffix: "/x/My.Clock.saver" gives
    // "my.clock_drowsel_function_table".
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
    const QString cls = principalClassName();
    if (cls.isEmpty()) {
        m_loadError = "no principal class named in " + m_path + "/Contents/Info.json";
        return nullptr;
    }
    if (!load())
        return nullptr;
    // For a principal class "Engine", the factory looked up is "Engine_create".
    auto factory = reinterpret_cast<PrincipalClassFactory>(dlsym(m_handle, (cls + "_create").toUtf8().constData()));
    if (!factory)
        m_loadError = QString("no symbol \"%1_create\" in %2").arg(cls, modulePath());
    return factory;
}
