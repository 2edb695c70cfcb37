#include "platform/desktop.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Desktop, OpenerGuardTakesEveryRequestAndRestoresThePrevious)
{
    QStringList outer;
    const desktop::OpenerGuard outerGuard([&](const QUrl& url) { outer << url.toString(); return true; });
    {
        QStringList inner;
        const desktop::OpenerGuard innerGuard([&](const QUrl& url) { inner << url.toString(); return false; });
        EXPECT_FALSE(desktop::open(QUrl("mailto:a@b.example")));
        EXPECT_FALSE(desktop::openFile("/tmp/list.xlsx"));
        EXPECT_EQ(inner, (QStringList{"mailto:a@b.example", "file:///tmp/list.xlsx"}));
    }
    EXPECT_TRUE(desktop::open(QUrl("https://example.com/")));
    EXPECT_EQ(outer, QStringList{"https://example.com/"});
}

namespace {

// An xdg-open of the test's own, first on PATH for the life of the guard: it notes what it
// was given and exits with the status it is told, so no real program starts.
class FakeXdgOpen {
public:
    explicit FakeXdgOpen(int exitStatus) : path_(qgetenv("PATH"))
    {
        QFile script(dir_.filePath("xdg-open"));
        script.open(QIODevice::WriteOnly);
        script.write(QString("#!/bin/sh\necho \"$1\" > \"$0.given\"\nexit %1\n").arg(exitStatus).toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(dir_.path()));
    }
    ~FakeXdgOpen() { qputenv("PATH", path_); }
    FakeXdgOpen(const FakeXdgOpen&) = delete;
    FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

    QString given() const
    {
        QFile file(dir_.filePath("xdg-open.given"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray path_;
};

} // namespace

// The opener's verdict is xdg-open's exit status: a workbook that no program opens (status 3)
// or whose program fails (4) is not opened, and neither is anything where xdg-open is missing.
TEST(Desktop, OpenedOnlyWhenXdgOpenSaysSo)
{
    const struct {
        int exitStatus;
        bool opened;
    } cases[] = {{0, true}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitStatus);
        const FakeXdgOpen xdgOpen(c.exitStatus);
        const QString workbook = xdgOpen.folder() + "/τιμές list.xlsx";
        EXPECT_EQ(desktop::openFile(workbook), c.opened);
        EXPECT_EQ(xdgOpen.given(), workbook);
        EXPECT_EQ(desktop::open(QUrl("mailto:a@b.example")), c.opened);
        EXPECT_EQ(xdgOpen.given(), "mailto:a@b.example");
    }
    const QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    EXPECT_FALSE(desktop::openFile("/tmp/list.xlsx"));
    qputenv("PATH", path);
}
