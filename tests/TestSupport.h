#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Bundle;
class ScreenSaverView;

namespace TestSupport {

// <build>/tests/savers/<Name>.saver
QString testSaverPath(const QString &name);
// <build>/savers/<Name>.saver
QString saverPath(const QString &name);
// Opens a bundle and makes a view of its principal class; fails the test when it cannot.
std::unique_ptr<ScreenSaverView> makeView(const QString &bundlePath, const QRect &frame = QRect(0, 0, 320, 240),
                                          bool isPreview = true);
// A data symbol of a bundle (already loaded or not).
void *bundleSymbol(const QString &bundlePath, const char *symbol);
// Saver bundles that cannot be loaded, made in `dir` around copies of the Bare saver's module (a copy loads as
// a module of its own): one whose module lacks the table, one without its view factory, one without a
// principal class, one with no module file, and two whose module lies outside the bundle (by a path, by a
// link). Each comes with a text its load failure must name.
struct BrokenBundle {
    QString name;
    QString reason;
};
std::vector<BrokenBundle> makeBrokenBundles(const QString &dir);
// What `body` writes to standard error.
std::string stderrOf(const std::function<void()> &body);
// A preferences domain name no other test uses (the same in a death-test child as in its parent).
QString freshDomain(const char *stem);
// The process's resident size, in KiB, before and after `cycles` runs of the view (start, one frame,
// stop; what the event loop would delete between runs is deleted), measured after `warmUp` runs that let
// caches and allocator pools reach their size. Both are recorded as test properties.
struct ResidentSizes {
    long before, after;
};
ResidentSizes residentAcrossRuns(ScreenSaverView *view, int warmUp, int cycles);

} // namespace TestSupport
