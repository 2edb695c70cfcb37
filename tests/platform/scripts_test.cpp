// The setup scripts on a machine that lacks what they need: one plain line that says what,
// and nothing started. Each script runs as a copy in a folder of its own, beside stubs that
// record being called, so that no test ever installs or builds anything.

#include "support/testenv.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kScripts = QStringLiteral(TARMEL_DATA_DIR "/../scripts/");

void writeScript(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

void copyScript(const QString& name, const QString& to)
{
    QFile source(kScripts + name);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    writeScript(to, source.readAll());
}

struct Outcome {
    int exitCode;
    QStringList lines;
};

Outcome runScript(const QString& script, const QProcessEnvironment& environment,
                  const QStringList& arguments = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("/bin/bash", QStringList {script} + arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAll()).split('\n', Qt::SkipEmptyParts)};
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// A listening Unix socket, as a Wayland compositor holds one in the runtime folder.
class ListeningSocket {
public:
    explicit ListeningSocket(const QString& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
        listening_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && listen(fd_, 1) == 0;
    }
    ~ListeningSocket() { end(); }
    // Stops listening and leaves the socket file behind, as a compositor that was killed does.
    void end()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    bool listening() const { return listening_; }

private:
    int fd_;
    bool listening_ = false;
};

// run-demo in a folder of its own: the install, the build (cmake), the demo data, the program
// and the change of user are stubs that write what they were asked into a log; an X server
// answers at :5 only, and one at :7 refuses the connection.
class DemoRun {
public:
    DemoRun()
    {
        copyScript("run-demo", dir_.filePath("scripts/run-demo"));
        copyScript("as-user", dir_.filePath("scripts/as-user"));
        stub("scripts/install-deps", "echo installed >>\"$LOG\"\n");
        stub("scripts/demo-data", "echo demo-data >>\"$LOG\"\n");
        stub("bin/cmake",
             "case \"$1\" in\n"
             "  --build) echo built >>\"$LOG\" ;;\n"
             "  --install) mkdir -p \"$4/bin\"\n"
             "    printf '%s\\n' '#!/bin/bash' 'echo \"started QT_QPA_PLATFORM=$QT_QPA_PLATFORM\" >>\"$LOG\"' >\"$4/bin/tarmel\"\n"
             "    chmod +x \"$4/bin/tarmel\" ;;\n"
             "esac\n");
        stub("bin/xdpyinfo",
             "case \"$2\" in\n"
             "  :5) exit 0 ;;\n"
             "  :7) echo 'Authorization required, but no authorization protocol specified' >&2 ;;\n"
             "esac\n"
             "echo \"xdpyinfo:  unable to open display \\\"$2\\\".\" >&2\n"
             "exit 1\n");
        stub("bin/xvfb-run",
             "echo xvfb-run >>\"$LOG\"; shift\n"
             "DISPLAY=:42 XAUTHORITY=\"/tmp/xvfb-run.A b/Xauthority\" exec \"$@\"\n");
        stub("bin/runuser", "[ \"$4\" = test ] && exit \"${CANNOT_WRITE:-0}\"; echo \"runuser $*\" >>\"$LOG\"\n");
        environment_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment_.remove(name);
        environment_.insert("PATH", dir_.filePath("bin") + ":" + environment_.value("PATH"));
        environment_.insert("LOG", log());
        environment_.insert("XDG_RUNTIME_DIR", runtimeFolder());
        QDir().mkpath(runtimeFolder());
    }

    QProcessEnvironment& environment() { return environment_; }
    QString folder() const { return dir_.path(); }
    // Runs the script as the given user id and name would ("id" answers so).
    void runAs(int uid, const QByteArray& name)
    {
        stub("bin/id", "case \"$1\" in -u) echo " + QByteArray::number(uid) + " ;; *) echo " + name + " ;; esac\n");
    }
    QString runtimeFolder() const { return dir_.filePath("runtime"); }
    Outcome run(const QStringList& arguments = {}) const
    {
        return runScript(dir_.filePath("scripts/run-demo"), environment_, arguments);
    }
    QStringList steps() const { return readLines(log()); }

private:
    QString log() const { return dir_.filePath("log"); }
    void stub(const QString& name, const QByteArray& text) { writeScript(dir_.filePath(name), text); }

    QTemporaryDir dir_;
    QProcessEnvironment environment_;
};

TEST(Scripts, DemoWithoutADisplaySaysItNeedsAGraphicalSession)
{
    DemoRun demo;
    const Outcome outcome = demo.run();
    EXPECT_NE(outcome.exitCode, 0);
    ASSERT_EQ(outcome.lines.size(), 1) << outcome.lines.join('\n').toStdString();
    EXPECT_TRUE(outcome.lines[0].contains("graphical session"));
    EXPECT_TRUE(outcome.lines[0].contains("DISPLAY") && outcome.lines[0].contains("WAYLAND_DISPLAY"));
    // The command it offers needs nothing installed beforehand.
    EXPECT_TRUE(outcome.lines[0].contains("bash scripts/run-demo --virtual-screen"));
    EXPECT_TRUE(demo.steps().isEmpty()) << demo.steps().join(' ').toStdString();
}

TEST(Scripts, DemoWithASessionThatCannotBeOpenedStopsBeforeTheBuild)
{
    const struct {
        const char* variable;
        const char* value;
        bool staleSocket;   // a socket file left by a compositor that has ended
        const char* why;
    } sessions[] = {
        {"DISPLAY", ":9", false, "no X server answers at DISPLAY=:9"},
        {"DISPLAY", ":7", false,
         "the X server at DISPLAY=:7 refuses the connection "
         "(Authorization required, but no authorization protocol specified)"},
        {"WAYLAND_DISPLAY", "wayland-9", false, "no Wayland compositor answers at WAYLAND_DISPLAY=wayland-9 (there is no socket"},
        {"WAYLAND_DISPLAY", "wayland-0", true,
         "no Wayland compositor answers at WAYLAND_DISPLAY=wayland-0 (its socket"},
    };
    for (const auto& session : sessions) {
        SCOPED_TRACE(session.why);
        DemoRun demo;
        demo.environment().insert(session.variable, session.value);
        std::unique_ptr<ListeningSocket> ended;
        if (session.staleSocket) {
            ended = std::make_unique<ListeningSocket>(demo.runtimeFolder() + "/" + session.value);
            ASSERT_TRUE(ended->listening());
            ended->end();
        }
        const Outcome outcome = demo.run();
        EXPECT_NE(outcome.exitCode, 0);
        ASSERT_EQ(outcome.lines.size(), 1) << outcome.lines.join('\n').toStdString();
        EXPECT_TRUE(outcome.lines[0].startsWith("run-demo: the graphical session cannot be opened: "))
            << outcome.lines[0].toStdString();
        EXPECT_TRUE(outcome.lines[0].contains(session.why)) << outcome.lines[0].toStdString();
        EXPECT_EQ(demo.steps(), QStringList {"installed"});
    }
}

// On a virtual screen the program runs silently: the script says on which display, how to
// look at it from another terminal, and how to end it.
TEST(Scripts, DemoOnAVirtualScreenSaysWhereAndHowToLookAtIt)
{
    DemoRun demo;
    const Outcome outcome = demo.run({"--virtual-screen"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.lines.join('\n').toStdString();
    ASSERT_FALSE(outcome.lines.isEmpty());
    const QString said = outcome.lines.last();
    EXPECT_TRUE(said.contains("virtual X display :42")) << said.toStdString();
    EXPECT_TRUE(said.contains("DISPLAY=:42 XAUTHORITY=/tmp/xvfb-run.A\\ b/Xauthority import -window root screen.png"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("Ctrl+C")) << said.toStdString();
}

// Run with sudo on behalf of a user, the demo installs as root and goes on as that user, so that
// the user's next run can write the build and the demo; where that user cannot write the
// checkout, one line says what to do instead.
TEST(Scripts, DemoRunWithSudoBuildsAsTheUserWhoCalledIt)
{
    for (const bool userCanWrite : {true, false}) {
        SCOPED_TRACE(userCanWrite);
        DemoRun demo;
        demo.runAs(0, "root");
        demo.environment().insert("SUDO_USER", "ana");
        demo.environment().insert("DISPLAY", ":5");
        if (!userCanWrite)
            demo.environment().insert("CANNOT_WRITE", "1");
        const Outcome outcome = demo.run({"--virtual-screen"});
        if (userCanWrite) {
            EXPECT_EQ(outcome.exitCode, 0) << outcome.lines.join('\n').toStdString();
            EXPECT_EQ(demo.steps(),
                      (QStringList {"installed", "runuser -u ana -- bash scripts/run-demo --virtual-screen"}));
        } else {
            EXPECT_NE(outcome.exitCode, 0);
            ASSERT_EQ(outcome.lines.size(), 1) << outcome.lines.join('\n').toStdString();
            EXPECT_TRUE(outcome.lines[0].contains("ana cannot write in")) << outcome.lines[0].toStdString();
            EXPECT_EQ(demo.steps(), QStringList {"installed"});
        }
    }
}

// A build or demo left by an earlier run as root cannot be written by the user: one line says
// how to get it back before anything is installed or built.
TEST(Scripts, DemoStopsAtABuildOfAnotherUser)
{
    DemoRun demo;
    demo.runAs(4242, "ana");
    demo.environment().insert("DISPLAY", ":5");
    QDir(demo.folder()).mkpath("demo/dataloc");
    const Outcome outcome = demo.run();
    EXPECT_NE(outcome.exitCode, 0);
    ASSERT_EQ(outcome.lines.size(), 1) << outcome.lines.join('\n').toStdString();
    EXPECT_TRUE(outcome.lines[0].contains("not to ana")) << outcome.lines[0].toStdString();
    EXPECT_TRUE(outcome.lines[0].contains("sudo chown -R ana: ")) << outcome.lines[0].toStdString();
    EXPECT_TRUE(demo.steps().isEmpty()) << demo.steps().join(' ').toStdString();
}

TEST(Scripts, DemoStartsOnTheSessionThatOpens)
{
    const struct {
        const char* name;
        const char* display;
        bool wayland;
        QStringList arguments;
        QStringList steps;
    } cases[] = {
        {"X server", ":5", false, {}, {"installed", "built", "demo-data", "started QT_QPA_PLATFORM="}},
        {"Wayland only", "", true, {}, {"installed", "built", "demo-data", "started QT_QPA_PLATFORM=wayland"}},
        {"X unreachable beside Wayland", ":9", true, {},
         {"installed", "built", "demo-data", "started QT_QPA_PLATFORM=wayland"}},
        {"virtual screen", "", false, {"--virtual-screen"},
         {"installed", "built", "demo-data", "xvfb-run", "started QT_QPA_PLATFORM="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DemoRun demo;
        if (*c.display)
            demo.environment().insert("DISPLAY", c.display);
        std::unique_ptr<ListeningSocket> compositor;
        if (c.wayland) {
            demo.environment().insert("WAYLAND_DISPLAY", "wayland-0");
            compositor = std::make_unique<ListeningSocket>(demo.runtimeFolder() + "/wayland-0");
            ASSERT_TRUE(compositor->listening());
        }
        const Outcome outcome = demo.run(c.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.lines.join('\n').toStdString();
        EXPECT_EQ(demo.steps(), c.steps);
    }
}

TEST(Scripts, DemoDataBuildsFromAFolderWithQuotesSpacesAndDollars)
{
    QTemporaryDir dir;
    const QString checkout = dir.filePath("it's a checkout $HOME");
    copyScript("demo-data", checkout + "/scripts/demo-data");
    QDir().mkpath(checkout + "/data");
    for (const QString& name : QDir(kScripts + "../data").entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(kScripts + "../data/" + name, checkout + "/data/" + name));

    const QString root = checkout + "/demo";
    const Outcome outcome = runScript(checkout + "/scripts/demo-data", QProcessEnvironment::systemEnvironment(), {root});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.lines.join('\n').toStdString();
    db::Connection stock;
    stock.Open(db::connectionStringFor(root + "/dataloc/stock.mdb"));
    EXPECT_GT(testenv::DataFolder::scalar(stock, "select count(*) from protesyles").toInt(), 0);
    for (const char* name : {"quilbex.mdb", "stuff.mdb", "norvale9.txt"})
        EXPECT_GT(QFileInfo(root + "/dataloc/" + name).size(), 0) << name;
}

// install-deps in a folder of its own, with stubs for the commands that look at the machine
// and change it; each stub that changes something writes what it was asked into a log.
class InstallRun {
public:
    InstallRun()
    {
        copyScript("install-deps", dir_.filePath("scripts/install-deps"));
        for (const char* command : {"apt-get", "locale-gen", "localedef"})
            stub(command, "echo \"${0##*/} $* DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}\" >>\"$LOG\"\n");
        packagesInstalled(false);
        greekLocaleMade(true);
        runAs(0);
        environment_.insert("PATH", bin() + ":" + QProcessEnvironment::systemEnvironment().value("PATH"));
        environment_.insert("LOG", dir_.filePath("log"));
        environment_.insert("TARMEL_LOCALE_GEN", localeList());
        setLocaleList("el_GR.UTF-8 UTF-8\n");
    }

    void packagesInstalled(bool installed)
    {
        stub("dpkg-query", installed ? "printf 'install ok installed'\n" : "exit 1\n");
    }
    void greekLocaleMade(bool made) { stub("locale", made ? "printf 'C\\nel_GR.utf8\\n'\n" : "echo C\n"); }
    void runAs(int uid) { stub("id", "case \"$1\" in -u) echo " + QByteArray::number(uid) + " ;; *) echo ana ;; esac\n"); }
    void stub(const QString& command, const QByteArray& text) { writeScript(bin() + "/" + command, text); }
    void setLocaleList(const QByteArray& text) { writeScript(localeList(), text); }
    QString localeList() const { return dir_.filePath("locale.gen"); }
    QString script() const { return dir_.filePath("scripts/install-deps"); }
    QProcessEnvironment& environment() { return environment_; }
    Outcome run() const { return runScript(script(), environment_); }
    QStringList steps() const { return readLines(dir_.filePath("log")); }

private:
    QString bin() const { return dir_.filePath("bin"); }

    QTemporaryDir dir_;
    QProcessEnvironment environment_;
};

// The first line says what is about to be installed and roughly how much, before any password
// is asked; sudo hands apt none of the caller's variables, so the front end that never stops
// to ask must reach apt on its own command.
TEST(Scripts, InstallThroughSudoTellsWhatAndNeverAsks)
{
    InstallRun install;
    install.runAs(1000);
    install.stub("sudo", "[ \"$1\" = -v ] && exit 0\nexec env -i PATH=\"$PATH\" LOG=\"$LOG\" \"$@\"\n");
    const Outcome outcome = install.run();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.lines.join('\n').toStdString();
    ASSERT_FALSE(outcome.lines.isEmpty());
    EXPECT_TRUE(outcome.lines[0].startsWith("install-deps: installing 23 Debian packages")) << outcome.lines[0].toStdString();
    EXPECT_TRUE(outcome.lines[0].contains("qt6-base-dev") && outcome.lines[0].contains("MB"))
        << outcome.lines[0].toStdString();
    const QStringList steps = install.steps();
    ASSERT_EQ(steps.size(), 2) << steps.join('\n').toStdString();
    EXPECT_TRUE(steps[0].startsWith("apt-get update")) << steps[0].toStdString();
    EXPECT_TRUE(steps[1].startsWith("apt-get install")) << steps[1].toStdString();
    for (const QString& step : steps)
        EXPECT_TRUE(step.endsWith("DEBIAN_FRONTEND=noninteractive")) << step.toStdString();
}

// Without root, and without a sudo that gives it, one line names the command to run as root
// (with a path that the shell reads back as it stands) and what else to do; nothing is installed.
TEST(Scripts, InstallWithoutRootSaysWhatToRunAsRoot)
{
    for (const bool hasSudo : {false, true}) {
        SCOPED_TRACE(hasSudo);
        InstallRun install;
        install.runAs(1000);
        // Only the stubs and grep: no sudo on this machine, or one that refuses this user.
        install.environment().insert("PATH", QFileInfo(install.localeList()).path() + "/bin");
        ASSERT_TRUE(QFile::link("/bin/grep", QFileInfo(install.localeList()).path() + "/bin/grep"));
        if (hasSudo)
            install.stub("sudo", "echo 'ana is not in the sudoers file.' >&2; exit 1\n");
        const Outcome outcome = install.run();
        EXPECT_NE(outcome.exitCode, 0);
        ASSERT_FALSE(outcome.lines.isEmpty());
        const QString said = outcome.lines.last();
        const QString command = "bash " + install.script();
        EXPECT_TRUE(said.contains("log in as root (su -) and run " + command + ",")) << said.toStdString();
        EXPECT_EQ(said.contains("adduser ana sudo"), hasSudo) << said.toStdString();
        EXPECT_TRUE(install.steps().isEmpty()) << install.steps().join('\n').toStdString();
    }
}

// The Greek locale is enabled in the locale list, so that the next locale-gen (the locales
// package runs it on upgrades) makes it again instead of dropping it; locale-gen makes it here
// while keeping every other locale. A machine that has it all is left alone, in silence.
TEST(Scripts, InstallEnablesTheGreekLocaleSoThatItLasts)
{
    const struct {
        const char* name;
        QByteArray list;
        bool made;
        QByteArray enabled;
        QStringList steps;
    } cases[] = {
        {"commented out, missing", "# el_GR ISO-8859-7\n# el_GR.UTF-8 UTF-8\n# en_US.UTF-8 UTF-8\n", false,
         "# el_GR ISO-8859-7\nel_GR.UTF-8 UTF-8\n# en_US.UTF-8 UTF-8\n",
         {"locale-gen --keep-existing DEBIAN_FRONTEND="}},
        {"not listed, made by hand", "en_US.UTF-8 UTF-8\n", true, "en_US.UTF-8 UTF-8\nel_GR.UTF-8 UTF-8\n", {}},
        {"enabled and made", "# a list\nel_GR.UTF-8 UTF-8\n", true, "# a list\nel_GR.UTF-8 UTF-8\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRun install;
        install.packagesInstalled(true);
        install.greekLocaleMade(c.made);
        install.setLocaleList(c.list);
        const Outcome outcome = install.run();
        EXPECT_EQ(outcome.exitCode, 0) << outcome.lines.join('\n').toStdString();
        QFile list(install.localeList());
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        EXPECT_EQ(list.readAll().toStdString(), c.enabled.toStdString());
        EXPECT_EQ(install.steps(), c.steps);
        EXPECT_EQ(outcome.lines.isEmpty(), c.list == c.enabled && c.made) << outcome.lines.join('\n').toStdString();
    }
}

} // namespace
