// The material editor of the materials window: the frame that shows one material over the
// list, steps through the list, and saves a new or a changed material.

#include "catalogue/form3.h"
#include "catalogue/form3_shared.h"

#include "catalogue/material_picture.h"
#include "catalogue/material_record.h"
#include "catalogue/supplier_record.h"
#include "controls/xpbutton.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "platform/convert.h"
#include "platform/covering.h"
#include "platform/database.h"
#include "platform/flexgrid.h"
#include "platform/hourglass.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace form3;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBandColor = 0xFFE0C0;
// Height of a one-line box or list, in the same layout units as the positions passed to place.
constexpr int kBoxHeight = 315;

// Editor boxes of the stored figures, by field name.
struct FigureBox {
    // Each entry pairs a recordset field with the Text1 index that shows it. ShowMaterial fills
    // the boxes and storeMaterial reads them through this one table, so an entry added here is
    // both shown and saved.
    const char* field;
    int index;
};
constexpr FigureBox kFigureBoxes[] = {
    {"Axia", 3}, {"mystock", 4}, {"minstock", 5}, {"maxstock", 6}, {"tmpNum1", 9},
};

// A figure shown for editing: the shortest text that reads back as the same single-precision
// value, so that saving it unchanged stores what was there; no value shows an empty box.
QString figureText(const QVariant& value)
{
    const std::optional<double> number = value.isNull() ? std::nullopt : conv::toNumber(value);
    return number ? conv::shortestSingleText(float(*number)) : QString();
}

// A stored list position; one outside the list shows no choice.
void selectPosition(QComboBox* combo, const QVariant& value)
{
    // Null, non-numeric, outside int32 or outside the list all end at -1. For example, position 7
    // in a five-entry list shows no choice, and storeMaterial then leaves that field as stored.
    const std::optional<double> number = value.isNull() ? std::nullopt : conv::toNumber(value);
    const std::optional<qint32> position = number ? conv::toInt32(*number) : std::nullopt;
    combo->setCurrentIndex(position && *position >= 0 && *position < combo->count() ? *position : -1);
}

// A field as a list cell: numbers in their general text form, texts as stored.
std::optional<QString> cellText(const QVariant& value)
{
    // No cell text for a null field, so writeListRow leaves the cell's earlier text in place.
    if (value.isNull())
        return std::nullopt;
    // Fractions go through single-precision text; integers and texts pass through toString.
    if (conv::isFraction(value))
        return conv::singleText(value.toFloat());
    return value.toString();
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width = 1800)
{
    // The caption sits 30 units lower than the box it names so the two line up; the height is
    // fixed at 255 and the width defaults to 1800.
    return place(new QLabel(caption, parent), name, left, top + 30, width, 255);
}

// A plain white panel laid behind a control so that it stands out from the frame's background.
QFrame* whiteBox(QWidget* parent, int left, int top, int width, int height)
{
    auto* box = new QFrame(parent);
    box->setGeometry(units::pxRect(left, top, width, height));
    units::setBackColor(box, kWhite);
    return box;
}

} // namespace

void Form3::buildEditor()
{
    // The frame is built at its designed place but hidden; Command2_Click and Command4_Click move
    // it to the window's top-left corner before showing it.
    Frame1 = place(new QFrame(this), "Frame1", 14520, 4320, 15015, 10575);
    Frame1->setAutoFillBackground(true);
    Frame1->hide();
    // The list cannot be used while the editor lies over it.
    coverWhileShown(Frame1);

    // The coloured band along the frame's foot, from 8880 down, holds the save and return buttons.
    auto* band = new QFrame(Frame1);
    band->setGeometry(units::pxRect(0, 8880, 15015, 1695));
    units::setBackColor(band, kBandColor);
    whiteBox(Frame1, 7080, 5760, 2415, 555);    // behind the shelf box
    whiteBox(Frame1, 10200, 5760, 2175, 555);   // behind the check box
    whiteBox(Frame1, 2640, 5640, 2895, 2895);   // behind the picture

    // Each box is also stored in text1_ at its index, which is how Text1 and setText1 reach it;
    // the same index appears in its object name.
    const auto lineBox = [this](int index, int left, int top, int width) {
        auto* box = place(new QLineEdit(Frame1), QString("Text1(%1)").arg(index), left, top, width, kBoxHeight);
        text1_[std::size_t(index)] = box;
        return box;
    };
    Label1[0] = label(Frame1, "Label1(0)", "~Perigrafi", 240, 240);
    Label1[0]->setBuddy(lineBox(0, 2640, 240, 9735));
    Label1[1] = label(Frame1, "Label1(1)", "~Kodikos", 240, 840);
    Label1[1]->setBuddy(lineBox(1, 2640, 840, 3735));
    // Label2 starts with a caption that is not a number, so storeMaterial refuses to save a change
    // until ShowMaterial has written an identifier here.
    Label2 = label(Frame1, "Label2", "NewItem", 6480, 840, 1095);
    Label1[2] = label(Frame1, "Label1(2)", "~Apothiki", 7320, 840, 1400);
    Label1[2]->setBuddy(lineBox(2, 8760, 840, 3615));
    Label1[3] = label(Frame1, "Label1(3)", "~Axia", 240, 1440);
    Label1[3]->setBuddy(lineBox(3, 2640, 1440, 3735));
    Label1[4] = label(Frame1, "Label1(4)", "~Nomisma", 7320, 1440, 1400);
    Combo1 = place(new QComboBox(Frame1), "Combo1", 8760, 1440, 3615, kBoxHeight);
    Label1[4]->setBuddy(Combo1);
    Label1[6] = label(Frame1, "Label1(6)", "~Typos", 240, 2040);
    Combo4 = place(new QComboBox(Frame1), "Combo4", 2640, 2040, 2655, kBoxHeight);
    Label1[6]->setBuddy(Combo4);
    // The unit list has no caption beside it, so it is given an accessible name instead of a
    // buddy.
    Combo2 = place(new QComboBox(Frame1), "Combo2", 5280, 2040, 1095, kBoxHeight);
    Combo2->setAccessibleName("Μονάδα μέτρησης");
    Label1[7] = label(Frame1, "Label1(7)", "~Promitheftis", 7320, 2040, 1400);
    Combo3 = place(new QComboBox(Frame1), "Combo3", 8760, 2040, 3615, kBoxHeight);
    Label1[7]->setBuddy(Combo3);

    Label1[5] = label(Frame1, "Label1(5)", "Stock", 240, 3120);
    Label1[9] = label(Frame1, "Label1(9)", "~Apothiki", 2640, 2820);
    Label1[10] = label(Frame1, "Label1(10)", "MIN", 5040, 2820);
    Label1[11] = label(Frame1, "Label1(11)", "MAX", 7440, 2820);
    Label1[16] = label(Frame1, "Label1(16)", "Παραγγελία", 9840, 2820);
    lineBox(4, 2640, 3120, 2415)->setText("0");
    lineBox(5, 5040, 3120, 2415)->setText("0");
    lineBox(6, 7440, 3120, 2415)->setText("0");
    lineBox(9, 9840, 3120, 2535)->setText("0");
    // Each figure box is named by the caption above it.
    for (const auto& [caption, box] : {std::pair {9, 4}, {10, 5}, {11, 6}, {16, 9}})
        Label1[std::size_t(caption)]->setBuddy(text1_[std::size_t(box)]);

    Label1[12] = label(Frame1, "Label1(12)", "~Sxolia", 240, 3840);
    // The comments box is a QPlainTextEdit, not a QLineEdit, so lineBox(7) yields null and Text1
    // and setText1 fall through to comments_.
    comments_ = place(new QPlainTextEdit(Frame1), "Text1(7)", 2640, 3840, 9735, 1440);
    // Tab moves the focus on instead of typing a tab into the comments.
    comments_->setTabChangesFocus(true);
    text1_[7] = comments_;
    Label1[12]->setBuddy(comments_);
    Label1[17] = label(Frame1, "Label1(17)", "~Rafi", 6000, 5800, 1095);
    Label1[17]->setBuddy(lineBox(10, 7200, 5800, 2175));
    Check1 = place(new QCheckBox("Έλεγχος", Frame1), "Check1", 10320, 5880, 1935, 315);
    units::setBackColor(Check1, kWhite);

    // The picture area; its tools belong to the picture handling of the editor.
    Label1[13] = label(Frame1, "Label1(13)", "Φωτογραφία", 1080, 5640, 1455);
    Label1[18] = label(Frame1, "Label1(18)", QString(), 120, 6000, 2415);
    buildPictureTools();

    // Index 0 steps to the previous row and index 1 to the next, as Command6_Click reads them.
    Command6[0] = XPButton::createDesigned(Frame1, "Command6(0)", QString(), 13440, 240, 1215, 1215);
    Command6[0]->setPicture(style()->standardPixmap(QStyle::SP_ArrowUp));
    Command6[0]->setToolTip("Προηγούμενο");
    Command6[1] = XPButton::createDesigned(Frame1, "Command6(1)", QString(), 13440, 1680, 1215, 1215);
    Command6[1]->setPicture(style()->standardPixmap(QStyle::SP_ArrowDown));
    Command6[1]->setToolTip("Επόμενο");
    Command7 = XPButton::createDesigned(Frame1, "Command7", "~Apothikefsi", 240, 9120, 2175, 1215);
    Command5 = XPButton::createDesigned(Frame1, "Command5", "~Epistrofi", 12600, 9120, 2175, 1215);
}

QLineEdit* Form3::lineBox(int index) const
{
    // This yields null for any slot that does not hold a QLineEdit; index 7, the comments box, is
    // that case.
    return qobject_cast<QLineEdit*>(text1_[std::size_t(index)]);
}

QString Form3::Text1(int index) const
{
    // Any index whose widget is not a line edit reads the comments box instead.
    if (QLineEdit* box = lineBox(index))
        return box->text();
    return comments_->toPlainText();
}

void Form3::setText1(int index, const QString& text)
{
    if (QLineEdit* box = lineBox(index))
        box->setText(text);
    else
        comments_->setPlainText(text);
}

void Form3::FillCombos()
{
    // Every list is filled even when one cannot be read; the first failure is passed on.
    std::optional<db::DatabaseError> failure;
    const auto attempt = [&failure](auto&& work) {
        try {
            work();
        } catch (const db::DatabaseError& error) {
            if (!failure)
                failure = error;
        }
    };
    // Combo5 and Combo6 are the list filters. With their signals blocked, clearing and refilling
    // them reaches no handler while they are half filled.
    const QSignalBlocker quietSuppliers(Combo5);
    const QSignalBlocker quietCheck(Combo6);
    for (QComboBox* combo : {Combo1, Combo4, Combo2, Combo3, Combo5, Combo6})
        combo->clear();

    attempt([this] { Combo1->addItems(material::currencyList()); });
    // A failed currency read leaves the list empty, and then no entry is selected.
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);

    attempt([this] {
        try {
            Combo4->addItems(material::typeList());
        } catch (const db::DatabaseError&) {
            // The fallback entries go in before the rethrow, so that attempt records the failure
            // and a stored type position still finds an entry at the same index.
            Combo4->addItems(material::typeKeys());   // the positions must stay whole
            throw;
        }
    });
    Combo4->setCurrentIndex(0);
    Combo2->addItems(material::unitList());
    Combo2->setCurrentIndex(0);

    // " - " takes position 0 in both supplier lists, and mid(1) drops the first entry of
    // choiceList, so supplier k sits at position k in Combo3 and in Combo5 alike.
    Combo3->addItem(" - ");
    Combo5->addItem(" - ");
    attempt([this] {
        const QStringList suppliers = supplier::choiceList().mid(1);
        Combo3->addItems(suppliers);
        Combo5->addItems(suppliers);
    });
    Combo3->setCurrentIndex(0);
    // No supplier filter is selected here; with its signals blocked, nothing refills the list.
    Combo5->setCurrentIndex(-1);

    Combo6->addItems({"-ΟΛΑ-", "Με έλεγχο", "Χωρίς έλεγχο"});
    Combo6->setCurrentIndex(0);
    // The first failure is thrown only after every list has been filled.
    if (failure)
        throw *failure;
}

void Form3::Command2_Click()
{
    // Rows below 2 means only the header row is listed. If ShowMaterial fails, the editor stays
    // hidden.
    if (MSFlexGrid1->Rows() < 2 || !ShowMaterial())
        return;
    // These are shown here because Command4_Click hides the stepping buttons and the paste tool
    // for a new material.
    Command6[0]->show();
    Command6[1]->show();
    ImageX[1]->show();
    Frame1->move(0, 0);
    Frame1->show();
    Frame1->raise();
}

void Form3::Command4_Click()
{
    newMode = true;
    Command6[0]->hide();
    Command6[1]->hide();
    ImageX[1]->hide();
    Frame1->move(0, 0);
    Frame1->show();
    Frame1->raise();
    setText1(3, "0");
    // The loop also blanks box 8, the list's search box, and box 3, which the next line sets back
    // to "0". Boxes 9 and 10, the check box and the type and unit lists keep what they last
    // showed.
    for (int index = 0; index <= 8; ++index)
        setText1(index, QString());
    setText1(3, "0");
    clearPicture();
    // The new material's supplier follows the list's supplier filter, since both lists share
    // positions. With no filter selected (-1), Combo3 shows no choice and storeMaterial leaves
    // promitheftis unset.
    Combo3->setCurrentIndex(Combo5->currentIndex());
}

void Form3::Command5_Click()
{
    // The editor closes without saving, and the next save after Command2_Click counts as a change
    // again.
    newMode = false;
    Frame1->hide();
}

void Form3::Command6_Click(int index)
{
    FlexGrid* grid = MSFlexGrid1;
    const int row = grid->Row();
    // Nothing happens on the header row or when stepping past either end. With data rows 1 to 5
    // (Rows 6), "next" on row 5 does nothing.
    if (row < 1 || (index == 0 && row == 1) || (index == 1 && row == grid->Rows() - 1))
        return;
    // The result of ShowMaterial is not checked. On a failed read the row still moves, but Label2
    // keeps the earlier identifier, and that identifier is the one storeMaterial saves under.
    grid->setRow(index == 0 ? row - 1 : row + 1);
    grid->setCol(0);
    grid->setColSel(5);
    ShowMaterial();
}

bool Form3::ShowMaterial()
{
    const std::optional<long> id = listedId(MSFlexGrid1->Row());
    if (!id)
        return false;
    {
        // The hourglass ends before showPicture runs and on each early return inside the block.
        const Hourglass hourglass;
        try {
            db::Recordset rs;
            material::openById(rs, gConnStock, *id);
            if (rs.Eof()) {
                msgbox::MsgBox("Το υλικό δεν υπάρχει πια στην αποθήκη.", msgbox::Exclamation);
                return false;
            }
            // Label2 is written first: it is the identifier a later save goes by.
            Label2->setText(rs.field("ID").toString());
            setText1(0, SafeTrim(rs.field("Perigrafi")));
            setText1(1, SafeTrim(rs.field("kodikos")));
            setText1(2, SafeTrim(rs.field("kodikos2")));
            // figureText gives the same text that storeMaterial compares against, so figures left
            // untouched are recognised as unchanged.
            for (const FigureBox& box : kFigureBoxes)
                setText1(box.index, figureText(rs.field(box.field)));
            Check1->setChecked(rs.field("exeielegxo").toBool());
            setText1(7, SafeTrim(rs.field("stoixeia2")));
            setText1(10, SafeTrim(rs.field("tmpString1")));
            selectPosition(Combo3, rs.field("promitheftis"));
            selectPosition(Combo4, rs.field("typosyli"));
            selectPosition(Combo2, rs.field("monadametr"));
            rs.Close();
        } catch (const db::DatabaseError& error) {
            reportFailure("Το υλικό δεν διαβάστηκε.", error);
            return false;
        }
    }
    // The picture comes after the fields because showPicture reads the code just written into box
    // 1.
    showPicture();
    return true;
}

void Form3::Command7_Click()
{
    // An empty or blank-only description ends the save without any message.
    if (conv::trimBlanks(Text1(0)).isEmpty())
        return;
    if (material::hasInvisibleCharacter(material::trimCode(Text1(1)))) {
        msgbox::MsgBox("Το υλικό δεν αποθηκεύτηκε: " + material::invisibleCharacterReason() + ".",
                       msgbox::Exclamation);
        return;
    }
    // newMode is read before storing, because after an add the steps below clear it.
    const bool adding = newMode;
    bool stored = false;
    {
        const Hourglass hourglass;
        stored = storeMaterial(adding);
    }
    // A failed save has been reported; the editor keeps what the user typed.
    if (!stored || !adding)
        return;
    // After an add, the list is refilled with the current filter, and that refill is how the new
    // row appears. After a change, the editor stays open and its row has already been rewritten by
    // writeListRow.
    Combo5_Click();
    newMode = false;
    Frame1->hide();
}

bool Form3::storeMaterial(bool adding)
{
    // A changed material is saved under the identifier the editor shows, whatever row of
    // the list is current by now.
    std::optional<long> id;
    if (!adding) {
        bool ok = false;
        const long shown = Label2->text().toLong(&ok);
        if (!ok)
            return false;
        id = shown;
    }
    try {
        db::Recordset rs;
        if (adding) {
            // A new record is appended through the insert query; its fields that are not set below
            // keep whatever values the new record starts with.
            rs.Open(material::selectForInsert(), gConnStock);
            rs.AddNew();
        } else {
            material::openById(rs, gConnStock, *id);
            if (rs.Eof()) {
                msgbox::MsgBox("Το υλικό δεν υπάρχει πια στην αποθήκη· οι αλλαγές δεν αποθηκεύτηκαν.",
                               msgbox::Exclamation);
                return false;
            }
        }
        rs.setField("Perigrafi", conv::trimBlanks(Text1(0)));
        rs.setField("kodikos", material::trimCode(Text1(1)));
        rs.setField("kodikos2", conv::trimBlanks(Text1(2)));
        // A box that does not hold a number, or still shows the stored figure, leaves its
        // field as it is.
        for (const FigureBox& box : kFigureBoxes) {
            const QString text = Text1(box.index);
            // Only a changed material skips unchanged boxes. For example, a stored value that
            // shows as "0.1" and is still "0.1" is not parsed and written back.
            if (!adding && text == figureText(rs.field(box.field)))
                continue;
            // Text that does not parse as a number writes nothing to the field.
            if (const std::optional<float> value = conv::parseSingle(text))
                rs.setField(box.field, *value);
        }
        // A stored position that the lists lack showed no choice: it is kept.
        if (Combo3->currentIndex() >= 0)
            rs.setField("promitheftis", Combo3->currentIndex());
        if (Combo4->currentIndex() >= 0)
            rs.setField("typosyli", Combo4->currentIndex());
        if (Combo2->currentIndex() >= 0)
            rs.setField("monadametr", Combo2->currentIndex());
        rs.setField("exeielegxo", Check1->isChecked());
        rs.setField("stoixeia2", withLineBreaksOf(conv::trimBlanks(Text1(7)), rs.field("stoixeia2").toString()));
        rs.setField("tmpString1", conv::trimBlanks(Text1(10)));
        // The list row is written after Update, from the values the record now holds.
        rs.Update();
        // A new material reaches the list by the refill that follows.
        if (!adding) {
            const int row = rowOf(*id);
            // rowOf gives -1 for an unlisted material and 0 for the header row; neither is
            // written.
            if (row > 0)
                writeListRow(row, rs);
        }
        rs.Close();
    } catch (const db::DatabaseError& error) {
        reportFailure("Το υλικό δεν αποθηκεύτηκε.", error);
        return false;
    }
    // The picture is saved only for a changed material, after its record is stored, under the code
    // in box 1.
    if (!adding)
        savePicture();
    return true;
}

// The saved material's cells of its list row; its colour and the totals wait for a refill.
void Form3::writeListRow(int row, const db::Recordset& rs)
{
    FlexGrid* grid = MSFlexGrid1;
    const QVariant id = rs.field(material::ID);
    if (!id.isNull())
        grid->setTextMatrix(row, ColId, material::idText(id));
    // Column c takes field position c. A null field keeps the cell's old text.
    for (int c = 1; c <= ColCheck; ++c)
        if (const std::optional<QString> text = cellText(rs.field(c)))
            grid->setTextMatrix(row, c, *text);
    // The check column is then overwritten with "ok" or "--" in place of the raw field text.
    const QVariant controlled = rs.field(material::exeielegxo);
    if (!controlled.isNull())
        grid->setTextMatrix(row, ColCheck, controlled.toBool() ? "ok" : "--");
}

void Form3::clearPicture()
{
    // Clearing goes through the clear tool's handler, index 0.
    ImageX_Click(0);
}

void Form3::showPicture()
{
    Label1[18]->setText(picture::fileName(Text1(1)));
    Picture2->showFile(Text1(1));
}

void Form3::savePicture()
{
    Picture2->saveFile(Text1(1));
}
