#pragma once
// One material: a row of protesyles. The lists read rows of "select * from protesyles"
// by position, so the positions below are the table's column order.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Connection;
class Recordset;
}

namespace material {

inline constexpr const char* kTable = "protesyles";

// Field positions in "select * from protesyles".
enum Field : int {
    ID = 0,
    Perigrafi = 1,
    kodikos = 2,
    kodikos2 = 3,
    Axia = 4,
    Axia2 = 5,
    nomisma = 6,
    typosyli = 7,
    monadametr = 8,
    promitheftis = 9,
    mystock = 10,
    minstock = 11,
    maxstock = 12,
    exeielegxo = 13,
    stoixeia2 = 14,
    tmpNum1 = 15,
    tmpString1 = 16,
    FieldCount = 17
};

// The field names in position order.
const QStringList& fieldNames();

// Material types stored in typosyli by position: " - ", then "Profil" .. "Kounoupieres"
// (positions 1 to 8, shown through the language table), "{Other1}" .. "{Other3}" as they stand.
QStringList typeList();
// The type list's entries before translation.
const QStringList& typeKeys();

// Units stored in monadametr by position: "TEM", "mm", "M2", "{Kg}", "{other}".
const QStringList& unitList();
inline constexpr int kUnitPieces = 0;   // "TEM"

// The currency symbols of NOMISMATA in table order, rows with an empty trimmed symbol left out.
// Throws db::DatabaseError when the table cannot be read.
QStringList currencyList();

// The identifier as every list shows it, formatted "0000": at least four digits. Null (no
// identifier) is empty.
QString idText(const QVariant& id);

// A figure as the database holds it: a number. A text (even "10,5") or Null is none, so that
// no regional reading guesses at what another tool wrote into a numeric field.
std::optional<double> storedNumber(const QVariant& value);
// A single-precision figure as stored; none also beyond the single range.
std::optional<float> storedSingle(const QVariant& value);

// A code as it enters: without blanks of any kind at either end (U+0020, the no-break space
// U+00A0 and the other space separators), which a copy from a web page or a document
// brings along and no one sees. TABs and line breaks are no blanks: a code holding one is
// refused (hasInvisibleCharacter). Every road where a code enters trims it so.
QString trimCode(const QString& code);

// Whether a code holds a control or format character (a TAB, a line break, U+200B, U+FEFF):
// such a code can be neither seen nor typed, so it could never be found again, and no road
// stores one.
bool hasInvisibleCharacter(const QString& code);
// Why such a code is refused, for the reports of the windows that refuse it.
QString invisibleCharacterReason();
// Why a quantity's text gives no quantity (too large a number, or no number), for the same
// reports.
QString unreadableQuantityReason(const QString& text);

// Opens rs on the materials whose code equals a code (trimCode) without regard to letter case,
// through the folded codes (the file's own, or the connection's temporary copy of them where
// the file cannot be given them). Throws db::DatabaseError when the look-up cannot run, a
// file without a code column included.
void openByCode(db::Recordset& rs, db::Connection& connection, const QString& code);
// Opens rs on the material with this identifier. Throws db::DatabaseError when the look-up
// cannot run.
void openById(db::Recordset& rs, db::Connection& connection, long id);
// The statement new materials are added through: it reads no rows, so that adding one to a
// large catalogue costs no reading of it.
QString selectForInsert();

// How a stock changes: by a quantity added (negative to take away), or replaced by a figure.
enum class StockMove { Add, Replace };
// What became of one material's stock change.
enum class StockChange { Missing, Applied, OutOfRange, StockUnreadable };
// Changes the stock of the material with this code (as openByCode finds it): the stored stock
// plus the quantity, or the quantity itself. A stored stock that is no number where the change
// starts from it, or a new figure beyond the single range, leaves the material as it is. A
// description, when given, is written with the stock. Throws db::DatabaseError when the
// look-up or the write cannot run.
StockChange changeStock(db::Connection& connection, const QString& code, StockMove move, float quantity,
                        const QString& description = {});

// A material that the job or the invoice window adds for a code the catalogue lacks. Every
// field not given here starts at zero or empty, whatever the file's own defaults are.
struct NewMaterial {
    QString code;
    QString description;
    float stock = 0;
    int supplier = 0;   // the supplier's list position, 0 for none
    bool controlled = false;
};
// Adds it as a new row of rs (open on selectForInsert()) and stores it. Throws
// db::DatabaseError when the row cannot be stored; the new row is then still pending in rs.
void addNew(db::Recordset& rs, const NewMaterial& material);

} // namespace material
