// The windows' writes while another program holds the stock file's write lock for part of the
// wait: each write takes the lock at its start, waits it out and is applied.

#include "controls/xpbutton.h"
#include "movements/form5.h"
#include "jobfixture.h"
#include "support/writelock.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <chrono>

namespace {

using namespace std::chrono_literals;
using jobtest::jobLine;
using testenv::DataFolder;

constexpr auto kHeld = 400ms;   // well inside the connection's wait for a lock

class WriteLock : public jobtest::JobTest {
protected:
    void TearDown() override
    {
        delete Form5::instance();
        QApplication::clipboard()->clear();
        JobTest::TearDown();
    }
    static int count(const QString& where)
    {
        return DataFolder::scalar(gConnStock, "select count(*) from protesyles where " + where).toInt();
    }
    // Presses a button while another program holds the write lock for a while.
    static void pressDuringAShortLock(XPButton* button)
    {
        const testenv::ShortWriteLock lock(gConnStock.filePath(), kHeld);
        button->accessiblePress();
    }
};

TEST_F(WriteLock, TheInvoiceUpdateAndItsNewMaterialsWaitForTheLock)
{
    addMaterial("PR-100", 10, 0);
    auto* form = new Form5;
    QApplication::clipboard()->setText("PR-100\t2,5\tΠροφίλ\r\nNEW-1\t3\tΝέο υλικό\r\n");
    form->XPButton1->accessiblePress();
    form->Combo1[std::size_t(Form5::QuantityColumn)]->setCurrentIndex(1);
    form->Combo1[std::size_t(Form5::DescriptionColumn)]->setCurrentIndex(2);

    pressDuringAShortLock(form->XPButton3);
    EXPECT_DOUBLE_EQ(stockOf("PR-100"), 12.5);
    ASSERT_EQ(boxes.count(), 0) << boxes.last().text.toStdString();

    pressDuringAShortLock(form->XPButton4);
    EXPECT_EQ(count("kodikos='NEW-1' and mystock=3"), 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Τα νέα στοιχεία εισήχθησαν επιτυχώς");
}

TEST_F(WriteLock, TheJobsNewMaterialsAndItsWithdrawalWaitForTheLock)
{
    addMaterial("A", 10, 0);
    Form1* form = importJob({jobLine("A", "a", "4"), jobLine("NEW", "Νέο υλικό", "1")});
    ASSERT_NE(form, nullptr);

    pressDuringAShortLock(form->Command2);
    EXPECT_EQ(count("kodikos='NEW'"), 1);
    ASSERT_EQ(boxes.count(), 0) << boxes.last().text.toStdString();

    pressDuringAShortLock(form->XPButton1);
    EXPECT_DOUBLE_EQ(stockOf("A"), 6);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Οι ποσότητες ενημερώθηκαν");
}

} // namespace
