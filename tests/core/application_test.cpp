#include "core/application.h"
#include "core/globals.h"
#include "platform/convert.h"
#include "platform/database.h"
#include "platform/flexgrid.h"
#include "platform/messagebox.h"
#include "support/greeklocale.h"
#include "support/testenv.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <clocale>
#include <functional>
#include <new>
#include <string>
#include <gtest/gtest.h>

TEST(Application, AFailureThatAHandlerLetsThroughIsShownAndDeliveryGoesOn)
{
    testenv::Boxes boxes;
    EXPECT_TRUE(deliverReportingFailures([] { return true; }));
    EXPECT_EQ(boxes.count(), 0);

    EXPECT_FALSE(deliverReportingFailures([]() -> bool { throw db::DatabaseError("Ο δίσκος είναι γεμάτος."); }));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Ο δίσκος είναι γεμάτος.");
    EXPECT_EQ(boxes.last().style, msgbox::Critical);

    EXPECT_FALSE(deliverReportingFailures([]() -> bool { throw 42; }));
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, "Απρόβλεπτο σφάλμα.");
}

// Started under the workshop's Greek settings, the program reads and shows numbers the
// Greek way while every figure it stores keeps its decimals: the test program runs this
// test again in a child started as the program starts, with only LANG set.
TEST(Application, UnderGreekSettingsAStoredFigureKeepsItsDecimals)
{
    if (!testenv::runsAsProgram()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LANGUAGE"})
            environment.remove(name);
        environment.insert("LANG", testenv::kGreekLocale);
        environment.insert(testenv::kRunsAsProgram, "1");
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=Application.UnderGreekSettingsAStoredFigureKeepsItsDecimals"});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        return;
    }
    EXPECT_EQ(QLocale().decimalPoint(), ",");
    EXPECT_TRUE(QString::fromLatin1(std::setlocale(LC_CTYPE, nullptr)).startsWith("el_GR"))
        << "the locale " << testenv::kGreekLocale << " is not installed";
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

    testenv::DataFolder data;
    testenv::DataFolder::exec(gConnStock, "insert into protesyles (kodikos, mystock) values ('A-1', 6)");
    db::Recordset rs;
    rs.Open("select * from protesyles", gConnStock);
    rs.setField("mystock", rs["mystock"].toFloat() + *conv::parseSingle("2,5"));
    rs.Update();
    rs.Close();
    EXPECT_EQ(testenv::DataFolder::scalar(gConnStock, "select mystock from protesyles").toString(), "8.5");
    rs.Open("select * from protesyles", gConnStock);
    EXPECT_EQ(conv::singleText(rs["mystock"].toFloat()), "8,5");
}

// A handler connected through the wrapper gets the signal's arguments it takes; its failure
// is shown, the other handlers of the signal still run, and the next signal is handled again.
TEST(Application, AConnectedHandlerThatFailsIsShownAndTheWindowGoesOn)
{
    struct Window {
        int state = -1;
        void stateChanged(int changed)
        {
            state = changed;
            throw db::DatabaseError("Ο δίσκος είναι γεμάτος.");
        }
    } window;
    testenv::Boxes boxes;
    QCheckBox check;
    int unnamed = 0;
    QObject::connect(&check, &QCheckBox::stateChanged, &check, reportingFailures(&window, &Window::stateChanged));
    QObject::connect(&check, &QCheckBox::stateChanged, &check, reportingFailures([&unnamed] {
        ++unnamed;
        throw 42;
    }));
    for (const Qt::CheckState state : {Qt::Checked, Qt::Unchecked}) {
        boxes.clear();
        check.setCheckState(state);
        EXPECT_EQ(window.state, int(state));
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_EQ(boxes.shown()[0].text, "Η ενέργεια δεν ολοκληρώθηκε:\nΟ δίσκος είναι γεμάτος.");
        EXPECT_EQ(boxes.shown()[0].style, msgbox::Critical);
        EXPECT_EQ(boxes.shown()[0].title, "Προσοχή");
        EXPECT_EQ(boxes.shown()[1].text, "Η ενέργεια δεν ολοκληρώθηκε:\nΑπρόβλεπτο σφάλμα.");
    }
    EXPECT_EQ(unnamed, 2);
}

namespace {

bool hasLatinLetters(const QString& text)
{
    return text.contains(QRegularExpression("[A-Za-z]"));
}

} // namespace

// Every failure box speaks Greek: the words of a failure told by the program's own layers,
// a Greek sentence for anything else; a program fault's own English text goes to standard
// error only.
TEST(Application, AFailureBoxSpeaksGreekAndAProgramFaultsOwnTextGoesToStandardError)
{
    const struct {
        const char* name;
        std::function<void()> fails;
        QString words;
        std::string details;
    } cases[] = {
        {"database", [] { throw db::DatabaseError("Ο δίσκος είναι γεμάτος."); }, "Ο δίσκος είναι γεμάτος.", ""},
        {"grid range",
         [] {
             FlexGrid grid;
             grid.TextMatrix(9, 0);
         },
         "Εσωτερικό σφάλμα του προγράμματος.", "row 9 out of range"},
        {"memory", [] { throw std::bad_alloc(); }, "Δεν υπάρχει αρκετή μνήμη.", "bad_alloc"},
        {"unknown", [] { throw 42; }, "Απρόβλεπτο σφάλμα.", "no standard type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::Boxes boxes;
        testing::internal::CaptureStderr();
        runReportingFailures(c.fails);
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, "Η ενέργεια δεν ολοκληρώθηκε:\n" + c.words);
        EXPECT_FALSE(hasLatinLetters(boxes.last().text));
        if (c.details.empty())
            EXPECT_EQ(errors, "");
        else
            EXPECT_NE(errors.find(c.details), std::string::npos) << errors;
    }
}

// A failure while a failure box is open (an event delivered in the box's own loop, a handler
// that a timer runs) opens no box over it: it goes to standard error. The next failure after
// the box has closed has its own box.
TEST(Application, NoFailureBoxOpensOverAnother)
{
    QStringList shown;
    const msgbox::ResponderGuard responder([&](const msgbox::Box& box) {
        shown << box.text;
        deliverReportingFailures([]() -> bool { throw db::DatabaseError("Το αρχείο δεν ανοίγει (Β)."); });
        runReportingFailures([] { throw db::DatabaseError("Το αρχείο δεν ανοίγει (Γ)."); });
        return int(msgbox::Ok);
    });
    testing::internal::CaptureStderr();
    runReportingFailures([] { throw db::DatabaseError("Το αρχείο δεν ανοίγει (Α)."); });
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, QStringList {"Η ενέργεια δεν ολοκληρώθηκε:\nΤο αρχείο δεν ανοίγει (Α)."});
    EXPECT_NE(errors.find("(Β)"), std::string::npos) << errors;
    EXPECT_NE(errors.find("(Γ)"), std::string::npos) << errors;

    EXPECT_FALSE(deliverReportingFailures([]() -> bool { throw db::DatabaseError("Το αρχείο δεν ανοίγει (Β)."); }));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last(), "Το αρχείο δεν ανοίγει (Β).");
}

// A failure that event delivery meets again and again (a repaint that fails on every repaint)
// shows one box; another failure has its own.
TEST(Application, AFailureThatRepeatsShowsOneBox)
{
    testenv::Boxes boxes;
    const auto fails = [](const char* words) {
        return [words]() -> bool { throw db::DatabaseError(words); };
    };
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(deliverReportingFailures(fails("Λείπει η στήλη Axia από τη βάση δεδομένων.")));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_FALSE(deliverReportingFailures(fails("Λείπει ο πίνακας Promithf από τη βάση δεδομένων.")));
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, "Λείπει ο πίνακας Promithf από τη βάση δεδομένων.");
}
