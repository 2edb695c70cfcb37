/*
 * Checks msgbox::MsgBox both as a real modal box and through responders that answer in its place,
 * and checks the Hourglass wait-cursor guard. A real box blocks in its own event loop, so
 * ModalAnswerer, built before the call, polls from a timer for the active modal QMessageBox,
 * records how it looked and presses a button or rejects it. ResponderGuard and testenv::Boxes
 * replace the box altogether. Each call is recorded as a msgbox::Box and answered by a function or
 * a queue, with the default title filled in.
 */
#include "platform/hourglass.h"
#include "platform/messagebox.h"
#include "support/testenv.h"
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

// What a shown box looked like.
struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    std::map<QMessageBox::StandardButton, QString> buttonTexts;   // as read, without the key marks
};

// Waits for the next modal message box, records it and presses `press` on it (or closes it
// with Escape when press is NoButton). Polls so that the box is found however it opens.
class ModalAnswerer {
public:
    // The timer starts at construction, so the answerer must exist before MsgBox opens its modal
    // loop; the 10 ms ticks then run inside that loop.
    explicit ModalAnswerer(QMessageBox::StandardButton press) : press_(press)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tryAnswer(); });
        timer_.start(10);
    }
    const Seen& seen() const { return seen_; }

private:
    void tryAnswer()
    {
        // Until the box is both the active modal widget and visible, a tick does nothing and
        // polling goes on.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopping first means only the first box found is answered and seen_ is written once.
        timer_.stop();
        // defaultButton() is null when the box names no default, so it is checked before being
        // mapped to a standard button.
        seen_ = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                 box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton, {}};
        for (QAbstractButton* button : box->buttons())
            seen_.buttonTexts[box->standardButton(button)] = button->text().remove(u'&');
        // NoButton stands for Escape, and reject() closes the box in its place.
        if (press_ == QMessageBox::NoButton)
            box->reject();
        else if (QAbstractButton* button = box->button(press_))
            button->click();
        else
            box->reject();   // the button is missing: let the test see the wrong buttons
    }

    QMessageBox::StandardButton press_;
    QTimer timer_;
    Seen seen_;
};

} // namespace

// Each case gives a style, the buttons and icon the shown box must have, the button pressed and
// the value MsgBox must return for it. Styles 16, 52 and 64 are plain numbers, and the table fixes
// what each must show.
TEST(MessageBoxModal, StyleChoosesButtonsIconAndAnswer)
{
    using B = QMessageBox;
    const struct {
        int style;
        B::StandardButtons buttons;
        B::Icon icon;
        B::StandardButton press;
        int answer;
    } cases[] = {
        {msgbox::OkOnly, B::Ok, B::NoIcon, B::Ok, msgbox::Ok},
        {msgbox::YesNo, B::Yes | B::No, B::NoIcon, B::No, msgbox::No},
        {msgbox::YesNo, B::Yes | B::No, B::NoIcon, B::Yes, msgbox::Yes},
        {16, B::Ok, B::Critical, B::Ok, msgbox::Ok},
        {52, B::Yes | B::No, B::Warning, B::No, msgbox::No},
        {64, B::Ok, B::Information, B::Ok, msgbox::Ok},
        {msgbox::OkCancel | msgbox::Question, B::Ok | B::Cancel, B::Question, B::Cancel, msgbox::Cancel},
        {msgbox::YesNoCancel, B::Yes | B::No | B::Cancel, B::NoIcon, B::Cancel, msgbox::Cancel},
        {msgbox::YesNoCancel, B::Yes | B::No | B::Cancel, B::NoIcon, B::No, msgbox::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        ModalAnswerer answerer(c.press);
        // The first argument is the text and the third the title.
        EXPECT_EQ(msgbox::MsgBox("Διαγραφή;", c.style, "Προσοχή"), c.answer);
        EXPECT_EQ(answerer.seen().buttons, c.buttons);
        EXPECT_EQ(answerer.seen().icon, c.icon);
        EXPECT_EQ(answerer.seen().title, "Προσοχή");
        EXPECT_EQ(answerer.seen().text, "Διαγραφή;");
    }
}

TEST(MessageBoxModal, ButtonsReadGreek)
{
    using B = QMessageBox;
    using Texts = std::map<B::StandardButton, QString>;
    // OK keeps its Latin letters while Yes, No and Cancel read in Greek; ampersand key marks are
    // stripped before comparing.
    const std::pair<int, Texts> cases[] = {
        {msgbox::OkOnly, {{B::Ok, "OK"}}},
        {52, {{B::Yes, "Ναι"}, {B::No, "Όχι"}}},
        {msgbox::OkCancel, {{B::Ok, "OK"}, {B::Cancel, "Άκυρο"}}},
        {msgbox::YesNoCancel, {{B::Yes, "Ναι"}, {B::No, "Όχι"}, {B::Cancel, "Άκυρο"}}},
    };
    for (const auto& [style, texts] : cases) {
        // The box is closed unanswered; only the button texts matter here.
        ModalAnswerer answerer(QMessageBox::NoButton);
        msgbox::MsgBox("x", style);
        EXPECT_EQ(answerer.seen().buttonTexts, texts) << style;
    }
}

TEST(MessageBoxModal, FirstButtonIsTheDefaultUnlessTheStyleNamesAnother)
{
    {
        ModalAnswerer answerer(QMessageBox::Yes);
        msgbox::MsgBox("x", msgbox::YesNo);
        EXPECT_EQ(answerer.seen().defaultButton, QMessageBox::Yes);
    }
    {
        ModalAnswerer answerer(QMessageBox::Yes);
        // DefaultButton2 moves the default to the second button, No.
        msgbox::MsgBox("x", msgbox::YesNo | msgbox::DefaultButton2);
        EXPECT_EQ(answerer.seen().defaultButton, QMessageBox::No);
    }
}

// Return, or Space on the button that has the focus, answers with the default button.
TEST(MessageBoxModal, ReturnAndSpaceAnswerTheDefault)
{
    // Space goes to the widget with focus and Return to the box itself. Both must answer Yes, or
    // No when DefaultButton2 is set.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        for (const auto& [style, answer] : {std::pair {int(msgbox::YesNo), int(msgbox::Yes)},
                                            {msgbox::YesNo | msgbox::Exclamation | msgbox::DefaultButton2, msgbox::No}}) {
            // A local poller stands in for ModalAnswerer because a key is sent here rather than a
            // button clicked.
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&poll, key] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible())
                    return;
                poll.stop();
                QTest::keyClick(key == Qt::Key_Space ? box->focusWidget() : box, key);
            });
            poll.start(10);
            EXPECT_EQ(msgbox::MsgBox("x", style), answer) << key << ' ' << style;
        }
    }
}

TEST(MessageBoxModal, UntitledBoxShowsTheProgramTitle)
{
    ModalAnswerer answerer(QMessageBox::Ok);
    msgbox::MsgBox("No stock file exist");
    // With no title given, the program title is used.
    EXPECT_EQ(answerer.seen().title, "tarmel");
}

TEST(MessageBoxModal, EscapeAnswersCancelOrNo)
{
    {
        ModalAnswerer answerer(QMessageBox::NoButton);
        EXPECT_EQ(msgbox::MsgBox("x", msgbox::YesNo), msgbox::No);
    }
    {
        ModalAnswerer answerer(QMessageBox::NoButton);
        EXPECT_EQ(msgbox::MsgBox("x", msgbox::YesNoCancel), msgbox::Cancel);
    }
    {
        ModalAnswerer answerer(QMessageBox::NoButton);
        EXPECT_EQ(msgbox::MsgBox("x", msgbox::OkOnly), msgbox::Ok);
    }
}

TEST(MessageBoxResponder, AnswersInsteadOfShowingAndRestoresThePrevious)
{
    QVector<msgbox::Box> outer;
    // While a guard lives, MsgBox shows nothing and returns the responder's answer. The inner
    // guard takes over from the outer one, and once it ends the outer one answers again.
    msgbox::ResponderGuard outerGuard([&](const msgbox::Box& box) {
        outer.push_back(box);
        return int(msgbox::No);
    });
    {
        QVector<msgbox::Box> inner;
        msgbox::ResponderGuard innerGuard([&](const msgbox::Box& box) {
            inner.push_back(box);
            return int(msgbox::Cancel);
        });
        EXPECT_EQ(msgbox::MsgBox("a", 52), msgbox::Cancel);
        ASSERT_EQ(inner.size(), 1);
        EXPECT_EQ(inner[0].text, "a");
        EXPECT_EQ(inner[0].style, 52);
        // No title was passed, so the default program title is recorded.
        EXPECT_EQ(inner[0].title, "tarmel");
        EXPECT_TRUE(outer.isEmpty());
    }
    EXPECT_EQ(msgbox::MsgBox("b", 4, "S.O.S."), msgbox::No);
    ASSERT_EQ(outer.size(), 1);
    EXPECT_EQ(outer[0].title, "S.O.S.");
}

TEST(MessageBoxResponder, TestBoxesRecordAndAnswerFromTheirQueue)
{
    // Boxes answers from its queue first. With the queue empty it gives Yes for style 4 and Ok for
    // style 64, and it records each box in order.
    testenv::Boxes boxes;
    boxes.answerNext(msgbox::No);
    EXPECT_EQ(msgbox::MsgBox("first", 52, "Προσοχή"), msgbox::No);
    EXPECT_EQ(msgbox::MsgBox("second", 4), msgbox::Yes);   // queue empty: Yes for Yes/No
    EXPECT_EQ(msgbox::MsgBox("third", 64), msgbox::Ok);
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_EQ(boxes.shown()[0].title, "Προσοχή");
    EXPECT_EQ(boxes.shown()[1].title, "tarmel");
    EXPECT_EQ(boxes.last().text, "third");
    EXPECT_EQ(boxes.last().style, 64);
}

TEST(HourglassGuard, ShowsTheWaitCursorUntilTheOutermostGuardEnds)
{
    // No override cursor is set before the guards; the last check compares against this.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        Hourglass outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // Leaving the inner guard keeps the wait cursor; only the end of the outer guard
            // removes it.
            Hourglass inner;
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
