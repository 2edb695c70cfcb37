// What a screen reader is told by the windows' choice boxes and by the invoice's update.

#include "catalogue/form3.h"
#include "catalogue/form8.h"
#include "controls/xpbutton.h"
#include "core/mdiform1.h"
#include "movements/form1.h"
#include "movements/form5.h"
#include "movements/form7.h"
#include "movements/jobfixture.h"
#include "platform/flexgrid.h"
#include "support/accessevents.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QTabWidget>
#include <map>

namespace {

// The name a screen reader gives a choice box: that of the label naming it.
QString labelOf(QComboBox* box)
{
    // Qt reports the interfaces that label the box through the Label relation; a box with no label
    // gives an empty list, and the helper then returns an empty name, which the first test counts
    // as a failure.
    const auto relations = QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
    // Only the first labelling interface is used, so a box named by several labels is judged by
    // whichever Qt lists first.
    return relations.isEmpty() ? QString() : relations.front().first->text(QAccessible::Name);
}

class ScreenReader : public jobtest::JobTest {
protected:
    // Deletes the four windows the tests reach through instance(), before the base fixture's own
    // teardown runs.
    void TearDown() override
    {
        delete Form7::instance();
        delete Form8::instance();
        delete Form3::instance();
        delete Form5::instance();
        JobTest::TearDown();
    }

    MDIForm1 main_;
};

TEST_F(ScreenReader, EveryChoiceBoxIsNamedByItsLabelNotByItsValue)
{
    addMaterial("A", 1, 5);
    main_.show();
    main_.Command2_Click(0);
    emit Form3::instance()->XPButton5->Click();   // the shortage list
    main_.Command2_Click(1);
    ASSERT_NE(importJob({jobtest::jobLine("A", "a", "1")}), nullptr);
    Form1::instance()->Check2[1]->setChecked(true);
    Form7::ShowSheet();

    // Keys are the window's object name and the box's object name joined by a slash; any box not
    // listed here must still pass the two general checks in the loop.
    const std::map<QString, QString> named {
        {"Form3/Combo6", "Έλεγχος αποθέματος"}, {"Form3/Combo2", "Μονάδα μέτρησης"},
        {"Form5/Combo1(0)", "Κωδικός"}, {"Form5/Combo1(1)", "Ποσότητα"}, {"Form5/Combo1(2)", "Περιγραφή"},
        {"Form5/Combo1(3)", "Δεύτερη στήλη ποσότητας"}, {"Form5/Combo1(4)", "Δεύτερη στήλη κωδικού"},
        {"Form7/Combo5", "Προμηθευτής"}, {"Form8/Combo6", "Έλεγχος αποθέματος"},
    };
    // Counting matches lets the final check prove that each listed box was really found, so a
    // renamed or removed box fails instead of being silently skipped.
    int checked = 0;
    for (QWidget* window : std::initializer_list<QWidget*> {Form3::instance(), Form8::instance(), Form5::instance(),
                                                            Form7::instance()}) {
        ASSERT_NE(window, nullptr);
        for (QComboBox* box : window->findChildren<QComboBox*>()) {
            const QString where = window->objectName() + "/" + box->objectName();
            const QString label = labelOf(box);
            EXPECT_FALSE(label.trimmed().isEmpty()) << where.toStdString();
            // A label equal to the box's current text would mean the reader announces the chosen
            // value instead of what the box is for.
            EXPECT_NE(label, box->currentText()) << where.toStdString();
            if (const auto it = named.find(where); it != named.end()) {
                EXPECT_EQ(label, it->second) << where.toStdString();
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, int(named.size()));
}

TEST_F(ScreenReader, TheJobWindowsListsAreNamedByTheirTabs)
{
    addMaterial("A", 1, 5);
    Form1* form = importJob({jobtest::jobLine("A", "a", "1")});
    ASSERT_NE(form, nullptr);
    // Each of the three grids must carry the text of the tab at the same index, so grid 0 is named
    // by tab 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(form->MSFlexGrid1[std::size_t(i)])->text(QAccessible::Name),
                  form->SSTab1->tabText(i));
}

TEST_F(ScreenReader, TheInvoiceUpdateTellsItsCounts)
{
    if (!testenv::AccessEvents::available())
        GTEST_SKIP() << "accessibility events cannot be switched on in this build";
    addMaterial("PR-100", 10, 0);
    main_.show();
    main_.Command2_Click(1);
    Form5* form = Form5::instance();
    // Two tab-separated rows: an existing code with quantity 2 and a new code with quantity 3 and
    // a description.
    QApplication::clipboard()->setText("PR-100\t2\r\nNEW-1\t3\tΝέο\r\n");
    form->XPButton1_Click();
    form->Combo1[Form5::QuantityColumn]->setCurrentIndex(1);
    form->Combo1[2]->setCurrentIndex(3);   // descriptions in column C
    // The listener is created just before the press, so only events raised by the update are
    // collected.
    testenv::AccessEvents heard;
    emit form->XPButton3->Click();
    const auto alert = std::find_if(heard.heard().cbegin(), heard.heard().cend(),
                                    [](const testenv::HeardEvent& e) { return e.type == QAccessible::Alert; });
    ASSERT_NE(alert, heard.heard().cend());
    // PR-100 exists and is updated, and NEW-1 is new, giving one of each.
    EXPECT_EQ(alert->name, "Ενημερώθηκαν : 1, Νέα : 1");
    // Clearing the clipboard keeps this text out of later tests.
    QApplication::clipboard()->clear();
}

} // namespace
