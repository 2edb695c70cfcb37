/*
 * A window that lists the stock-controlled materials whose stock is below their minimum, either
 * all of them or those of the supplier chosen in Combo5, each row with an order proposal. openOver
 * disables the owner window and shows the list over the main window; Command1_Click or the
 * destructor enables the owner again. The constructor builds the controls, then Form_Load fills
 * the filters, and selecting the first supplier refills the grid through Combo5_Click,
 * FillShortageGrid, openShortages, shortageRow and OrderProposal. The user can overwrite a
 * proposal through Text2, a line edit laid over the order column and tied to one row by editRow_,
 * and can remove rows. Every refill and every delete resets editRow_.
 */
#include "catalogue/form8.h"
#include "core/application.h"
#include "catalogue/material_record.h"
#include "catalogue/supplier_record.h"
#include "controls/xpbutton.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/language.h"
#include "core/mdiform1.h"
#include "platform/convert.h"
#include "platform/database.h"
#include "platform/flexgrid.h"
#include "platform/hourglass.h"
#include "platform/messagebox.h"
#include "platform/units.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::uint32_t kBackColor = 0x404040;
constexpr int kDataRowHeight = 315;
// Columns right of this position hold the proposal that Text2 edits.
constexpr int kEditorFromX = 13480;   // a press right of this opens the editor
constexpr int kEditorLeft = 13520;
constexpr int kEditorWidth = 1120;
// On opening, this many characters from the start of the editor's text are selected.
constexpr int kEditorSelection = 20;

using units::place;

XPButton* button(QWidget* parent, const QString& name, const QString& caption, int left)
{
    // All the bottom-row buttons share the same top and size; only their left edge differs.
    return XPButton::createDesigned(parent, name, caption, left, 9240, 2175, 1215);
}

// A stored figure; one that holds no number counts 0.
float singleOf(const QVariant& field)
{
    // For example, a null minimum counts as 0 in the proposal.
    return material::storedSingle(field).value_or(0.0f);
}

// One listed material as the grid shows it.
std::vector<QString> shortageRow(const db::Recordset& rs)
{
    // The cells are the identifier, then the fields from Perigrafi to tmpNum1 trimmed and in field
    // order, then an empty cell, then the proposal as the row's last cell.
    std::vector<QString> cells;
    cells.reserve(Form8::kColumns);
    cells.push_back(material::idText(rs.field(material::ID)));
    for (int i = material::Perigrafi; i <= material::tmpNum1; ++i)
        cells.push_back(SafeTrim(rs.field(i)));
    // The check cell shows "ok" or "--" instead of the raw field.
    cells[Form8::ColCheck] = rs.field(material::exeielegxo).toInt() != 0 ? "ok" : "--";
    cells.emplace_back();
    const float proposal = Form8::OrderProposal(
        singleOf(rs.field(material::mystock)), singleOf(rs.field(material::minstock)),
        singleOf(rs.field(material::maxstock)), singleOf(rs.field(material::tmpNum1)));
    const QVariant unit = rs.field(material::monadametr);
    const bool pieces = !unit.isNull() && unit.toInt() == material::kUnitPieces;
    // Pieces show a whole number; any other unit shows one decimal, so 12.5 kg reads "12.5".
    cells.push_back(conv::format(proposal, pieces ? "0" : "0.0"));
    return cells;
}

} // namespace

Form8::Form8(QWidget* owner, QWidget* parent)
    : QWidget(parent)
    , owner_(owner)
{
    setObjectName("Form8");
    setWindowTitle("Λίστα ελλείψεων");   // the window's name for screen readers
    setFont(QFont("Tahoma"));
    resize(units::pxSize(kWidthTw, kHeightTw));
    units::setBackColor(this, kBackColor);
    buildControls();
    // Form_Load runs inside the constructor, so the grid is already filled when openOver shows the
    // window.
    Form_Load();
}

Form8::~Form8()
{
    // Each control's connections to this form are dropped before the children are destroyed, so
    // none of their signals reaches a handler afterwards.
    for (QObject* control : std::initializer_list<QObject*> {MSFlexGrid1, Text2, Combo5, Command1,
                                                             XPButton2, XPButton3, XPButton4, XPButton5})
        control->disconnect(this);
    // The owner is enabled again however the window goes.
    releaseOwner();
}

Form8* Form8::openOver(QWidget* owner)
{
    auto* form = new Form8(owner);
    // The owner cannot be used while the shortage list is open.
    if (owner)
        owner->setEnabled(false);
    if (MDIForm1* main = MDIForm1::instance())
        main->showChild(form, 0, 0, main->Width(), main->Height());
    else
        form->show();
    return form;
}

void Form8::releaseOwner()
{
    if (owner_)
        owner_->setEnabled(true);
}

void Form8::buildControls()
{
    MSFlexGrid1 = place(new FlexGrid(this), "MSFlexGrid1", 0, 0, 14985, 9135);
    MSFlexGrid1->setAccessibleName("Ελλείψεις υλικών");
    MSFlexGrid1->setCols(kColumns);
    MSFlexGrid1->setFixedCols(0);
    MSFlexGrid1->setRows(2);

    Text2 = place(new QLineEdit(this), "Text2", kEditorLeft, 0, kEditorWidth, 315);
    Text2->hide();

    Label1 = place(new QLabel("~Promitheftis", this), "Label1", 120, 9240, 3135, 315);
    units::setForeColor(Label1, 0xFFFFFF);
    Combo5 = place(new QComboBox(this), "Combo5", 120, 9600, 3135, 390);
    Combo6 = place(new QComboBox(this), "Combo6", 1200, 10320, 1815, 390);
    Combo6->setAccessibleName("Έλεγχος αποθέματος");
    // Assistive technology names the filter by its label and the editor by its column.
    Label1->setBuddy(Combo5);
    Text2->setAccessibleName("Παραγγελία");

    Command1 = button(this, "Command1", "~Epistrofi", 12720);
    XPButton4 = button(this, "XPButton4", "Διαγραφή", 3600);
    XPButton5 = button(this, "XPButton5", "Εκτύπωση", 5880);
    XPButton3 = button(this, "XPButton3", "Excel", 8160);
    XPButton2 = button(this, "XPButton2", "Αντιγραφή", 10440);

    // Every pick refills, also of the entry already shown; the window's own selections run
    // the handler through selectSupplierEntry.
    connect(Combo5, qOverload<int>(&QComboBox::activated), this, reportingFailures([this] { Combo5_Click(); }));
    connect(MSFlexGrid1, &FlexGrid::MouseDown, this, reportingFailures(this, &Form8::MSFlexGrid1_MouseDown));
    connect(MSFlexGrid1, &FlexGrid::KeyDown, this, reportingFailures(this, &Form8::MSFlexGrid1_KeyDown));
    connect(Text2, &QLineEdit::textChanged, this, reportingFailures(this, &Form8::Text2_Change));
    connect(Text2, &QLineEdit::returnPressed, this, reportingFailures([this] { Text2_KeyDown(Qt::Key_Return, 0); }));
    connect(XPButton4, &XPButton::Click, this, reportingFailures(this, &Form8::XPButton4_Click));
    connect(Command1, &XPButton::MouseDown, this, reportingFailures(this, &Form8::Command1_MouseDown));
    connect(Command1, &XPButton::Click, this, reportingFailures(this, &Form8::Command1_Click));
    connect(XPButton2, &XPButton::Click, this, reportingFailures(this, &Form8::XPButton2_Click));
    connect(XPButton3, &XPButton::Click, this, reportingFailures(this, &Form8::XPButton3_Click));
    connect(XPButton5, &XPButton::Click, this, reportingFailures(this, &Form8::XPButton5_Click));
}

void Form8::Form_Load()
{
    TranslateForm(this);
    FillFilterCombos();
    setUpColumns();
    // This selects the entry again without refilling: setCurrentIndex does not emit activated.
    Combo5->setCurrentIndex(0);
    // The materials' picture folder; the list works without it.
    const QString pictures = gAppPath + "/myimages";
    // The folder is created only when it is missing; whether mkpath succeeds is not checked.
    if (!QFileInfo(pictures).isDir())
        QDir().mkpath(pictures);
}

void Form8::setUpColumns()
{
    FlexGrid* grid = MSFlexGrid1;
    // Every column first gets width 1, so only the columns given a width below can really be seen.
    for (int c = 0; c < kColumns; ++c)
        grid->setColWidth(c, 1);
    for (const auto& [col, width] : {std::pair {ColId, 700}, {ColDescription, 6000}, {ColCode, 3200},
                                     {ColStock, 900}, {ColMin, 900}, {ColMax, 900},
                                     {ColStandard, 900}, {ColOrder, 1100}})
        grid->setColWidth(col, width);
    for (const int col : {ColId, ColDescription, ColCode})
        grid->setColAlignment(col, 1);
    grid->setColAlignment(ColCheck, 7);

    // When a caption cannot be read from the database, the key itself shows in upper case, so
    // "kodikos" becomes "KODIKOS".
    const auto translated = [](const char* key) {
        try {
            return TranslateText(key);
        } catch (const db::DatabaseError&) {
            return QString::fromLatin1(key).toUpper();
        }
    };
    const std::pair<int, QString> headers[] = {
        {ColId, "id"}, {ColDescription, translated("Perigrafi")}, {ColCode, translated("kodikos")},
        {3, {}}, {4, {}}, {5, {}}, {6, {}}, {7, translated("typos")}, {8, {}},
        {9, translated("promitheftis")}, {ColStock, "Αποθήκη"}, {ColMin, "Min"}, {ColMax, "Max"},
        {ColCheck, "Chk"}, {ColStandard, "Προταση"}, {ColOrder, "Παραγγελία"}};
    for (const auto& [col, text] : headers)
        grid->setTextMatrix(0, col, text);
}

void Form8::FillFilterCombos()
{
    Combo6->clear();
    Combo5->clear();
    const QStringList suppliers = supplier::choiceListOrNone();
    for (int k = 0; k < suppliers.size(); ++k)
        Combo5->addItem(suppliers[k], k);
    // Selecting the first entry fills the list.
    selectSupplierEntry(0);
    Combo6->addItems({"-ΟΛΑ-", "Με έλεγχο", "Χωρίς έλεγχο"});
    Combo6->setCurrentIndex(0);
}

void Form8::selectSupplierEntry(int index)
{
    // setCurrentIndex does not emit activated, so the handler is called directly.
    Combo5->setCurrentIndex(index);
    Combo5_Click();
}

void Form8::Combo5_Click()
{
    Text2->hide();
    FillShortageGrid();
}

void Form8::openShortages(db::Recordset& rs) const
{
    // Position 0 and no selection (-1) both list every supplier. Otherwise the position is bound
    // as the supplier, so position 3 queries promitheftis=3.
    const int supplier = std::max(Combo5->currentIndex(), 0);
    if (supplier == 0)
        rs.Open("select * from protesyles where exeielegxo=True and mystock<minstock order by ID", gConnStock);
    else
        rs.Open("select * from protesyles where promitheftis=? and exeielegxo=True and mystock<minstock order by ID",
                gConnStock, {supplier});
}

void Form8::FillShortageGrid()
{
    FlexGrid* grid = MSFlexGrid1;
    // editRow_ is cleared first so that no Text2 change writes into rows that are being replaced.
    editRow_ = 0;
    // The grid is cut down to its header before reading, so a failed read leaves only the header
    // row.
    grid->setRows(1);
    std::vector<std::vector<QString>> rows;
    {
        const Hourglass hourglass;
        try {
            db::Recordset rs;
            openShortages(rs);
            rows.reserve(std::size_t(rs.RecordCount()));
            for (; !rs.Eof(); rs.MoveNext())
                rows.push_back(shortageRow(rs));
            rs.Close();
        } catch (const db::DatabaseError& error) {
            // An empty list would read as "nothing to order".
            msgbox::MsgBox("Ο κατάλογος ελλείψεων δεν διαβάστηκε: " + QString::fromUtf8(error.what()),
                           msgbox::Critical);
            return;
        }
        // The grid is sized and filled only once every row has been read.
        grid->setRows(int(rows.size()) + 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int r = int(i) + 1;
            grid->setRowTexts(r, rows[i]);
            grid->setRowHeight(r, kDataRowHeight);
        }
    }
}

float Form8::OrderProposal(float stock, float minimum, float maximum, float standard)
{
    // The proposal is the standard quantity unless that would take the stock past the maximum, in
    // which case it only tops the stock up to the maximum. Stock 7, standard 6 and maximum 10 give
    // 3; stock 2 and standard 6 give 6.
    const float sum = standard + stock;
    float proposal = sum > maximum ? maximum - stock : standard;
    // A zero standard falls back to the maximum: stock 2, standard 0 and maximum 10 give 8.
    if (proposal == 0.0f)
        proposal = maximum - stock;
    // A proposal that is still zero or negative falls back to the minimum, for example stock 3,
    // maximum 0 and minimum 5 give 2. Only a negative stock equal to its minimum still reaches the
    // last step, which proposes enough to bring the stock back to zero.
    if (proposal <= 0.0f)
        proposal = minimum - stock;
    if (proposal == 0.0f && stock < 0.0f)
        proposal = -stock;
    return proposal;
}

void Form8::MSFlexGrid1_MouseDown(int /*button*/, int /*shift*/, int x, int /*y*/)
{
    // A press on any other column closes the editor, while the proposal text it wrote stays in the
    // cell.
    if (x <= kEditorFromX)
        Text2->hide();
    else
        editProposal();
}

// Return or F2 on a proposal opens the editor a click opens.
void Form8::MSFlexGrid1_KeyDown(int keyCode, int shift)
{
    // The key opens the editor only when the current column is the order column.
    if (FlexGrid::opensCellEditor(keyCode, shift) && MSFlexGrid1->Col() == ColOrder)
        editProposal();
}

// The editor over the proposal of the current row.
void Form8::editProposal()
{
    const FlexGrid* grid = MSFlexGrid1;
    const int row = grid->Row();
    // Only a data row is edited: the header row goes into every output.
    if (row < 1 || row >= grid->Rows()) {
        Text2->hide();
        return;
    }
    editRow_ = row;
    // The editor is laid over the order cell of the current row, 10 units higher, at the cell's
    // height.
    Text2->setGeometry(units::pxRect(kEditorLeft, grid->CellTop() - 10, kEditorWidth, grid->CellHeight()));
    Text2->raise();
    Text2->show();
    {
        // The text is set with Text2's signals blocked, and the next line then applies the change
        // once, explicitly.
        const QSignalBlocker quiet(Text2);
        Text2->setText(grid->TextMatrix(row, ColOrder));
    }
    // Setting the text writes the cell's own text back, trimmed, as every change does.
    Text2_Change();
    Text2->setSelection(0, kEditorSelection);
    Text2->setFocus();
}

void Form8::Text2_Change()
{
    FlexGrid* grid = MSFlexGrid1;
    // Nothing is written unless the editor is tied to a data row that still exists.
    if (editRow_ < 1 || editRow_ >= grid->Rows())
        return;
    const QString text = conv::trimBlanks(Text2->text());
    // An empty or blank box writes "0". The text is not checked to be a number.
    grid->setTextMatrix(editRow_, ColOrder, text.isEmpty() ? QStringLiteral("0") : text);
}

void Form8::Text2_KeyDown(int keyCode, int /*shift*/)
{
    // Return, Enter and the code 13 all close the editor; the returnPressed connection passes
    // Key_Return.
    if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter && keyCode != 13)
        return;
    // The keyboard goes back to the list it came from.
    const bool typing = Text2->hasFocus();
    Text2->hide();
    if (typing)
        MSFlexGrid1->setFocus(Qt::OtherFocusReason);
}

void Form8::XPButton4_Click()
{
    Text2->hide();
    // The editor is untied from its row before rows shift, so a late change cannot land on another
    // material.
    editRow_ = 0;
    FlexGrid* grid = MSFlexGrid1;
    // The range runs from the current row, but never from above row 1, so the header row is never
    // removed. A selection that runs upward (RowSel below Row) removes nothing.
    const int anchor = std::max(grid->Row(), 1);
    const int other = grid->RowSel();
    if (other >= anchor && other < grid->Rows()) {
        if (anchor == 1 && other == grid->Rows() - 1) {
            // Every data row goes: the grid keeps its header row alone.
            grid->setRows(1);
        } else {
            // Rows are removed from the bottom up so that the lower indices still point at the
            // right rows. With Row 2, RowSel 4 and Rows 6, rows 4, 3 and 2 go.
            for (int r = other; r >= anchor; --r)
                grid->RemoveItem(r);
        }
    }
    // Whatever is left, the first data row becomes the current row.
    if (grid->Rows() > 1) {
        grid->setRow(1);
        grid->setRowSel(1);
    }
}

void Form8::Command1_MouseDown()
{
    // The editor closes on the press itself, before the click unloads the window.
    Text2->hide();
}

void Form8::Command1_Click()
{
    Unload(this);
    // The owner is enabled again after the window is unloaded.
    releaseOwner();
}
