#include "platform/desktop.h"

#include <QCoreApplication>
#include <QProcess>
#include <memory>
#include <utility>

namespace desktop {
namespace {

// How long xdg-open is given for its verdict. It hands the file or link to the desktop's
// program and exits at once: 0 when one took it, 3 when none is there for it, 4 when the
// program failed. Where the desktop has no launcher of its own, xdg-open runs the program
// itself and stays: still running after this, it has opened what it was given.
constexpr int kVerdictMs = 3000;

Opener& installedOpener()
{
    static Opener opener;
    return opener;
}

// Asks xdg-open to open the URL and reads its exit status, where QDesktopServices::openUrl
// answers true as soon as xdg-open has started.
bool openWithDesktop(const QUrl& url)
{
    auto opener = std::make_unique<QProcess>(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->start();
    if (!opener->waitForStarted())
        return false;   // no xdg-open
    if (opener->waitForFinished(kVerdictMs))
        return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
    // Running the program itself: it lives on until the program ends.
    QObject::connect(opener.get(), &QProcess::finished, opener.get(), &QObject::deleteLater);
    opener.release();
    return true;
}

} // namespace

bool open(const QUrl& url)
{
    if (const Opener& opener = installedOpener())
        return opener(url);
    return openWithDesktop(url);
}

bool openFile(const QString& path)
{
    return open(QUrl::fromLocalFile(path));
}

OpenerGuard::OpenerGuard(Opener opener) : previous_(std::exchange(installedOpener(), std::move(opener)))
{
}

OpenerGuard::~OpenerGuard()
{
    installedOpener() = std::move(previous_);
}

} // namespace desktop
