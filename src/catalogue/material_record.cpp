/*
 * Helpers for materials stored in protesyles: fixed lists held by position, currency symbols read
 * from NOMISMATA, code trimming and invisible-character checks, and look-ups that open a recordset
 * by code or identifier. changeStock finds a material through openByCode, reads the stored stock
 * as a single-precision figure and writes the new figure back. addNew sets the code, description,
 * stock, supplier and control flag, and zeroes the other figure and list fields, on a recordset
 * opened with selectForInsert. The number readers refuse text and Null rather than guess at a
 * format.
 */
#include "catalogue/material_record.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/language.h"
#include "platform/convert.h"
#include "platform/database.h"

#include <algorithm>
#include <cmath>

namespace material {

const QStringList& fieldNames()
{
    static const QStringList names {
        "ID", "Perigrafi", "kodikos", "kodikos2", "Axia", "Axia2", "nomisma", "typosyli",
        "monadametr", "promitheftis", "mystock", "minstock", "maxstock", "exeielegxo",
        "stoixeia2", "tmpNum1", "tmpString1",
    };
    return names;
}

const QStringList& typeKeys()
{
    static const QStringList keys {
        " - ", "Profil", "Mixanismoi", "Exartimata", "Rolla", "Pantzouria", "Tzamia",
        "Panel", "Kounoupieres", "{Other1}", "{Other2}", "{Other3}",
    };
    return keys;
}

QStringList typeList()
{
    // Only the named categories are language keys; the free ones keep their braces.
    constexpr int firstTranslated = 1;
    constexpr int lastTranslated = 8;
    QStringList list = typeKeys();
    for (int i = firstTranslated; i <= lastTranslated; ++i)
        list[i] = TranslateText(list[i]);
    return list;
}

const QStringList& unitList()
{
    static const QStringList units { "TEM", "mm", "M2", "{Kg}", "{other}" };
    return units;
}

QStringList currencyList()
{
    QStringList symbols;
    db::Recordset rs;
    rs.Open("select * from NOMISMATA", gConnStuff);
    // A skipped row moves the later symbols down, so a list position matches a row position only
    // while no symbol is empty.
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString symbol = SafeTrim(rs.field("Symbolo"));
        if (!symbol.isEmpty())
            symbols << symbol;
    }
    rs.Close();
    return symbols;
}

namespace {

// Every space separator is in the Basic Multilingual Plane, so one UTF-16 unit tells it.
bool isBlank(QChar c)
{
    return c.category() == QChar::Separator_Space;
}

} // namespace

QString trimCode(const QString& code)
{
    qsizetype start = 0;
    qsizetype end = code.size();
    // Example: U+00A0 "AB" space gives start 1 and end 3, so mid(1, 2) is "AB". An all-blank code
    // ends with start equal to end and gives an empty string.
    while (start < end && isBlank(code[start]))
        ++start;
    while (end > start && isBlank(code[end - 1]))
        --end;
    return start == 0 && end == code.size() ? code : code.mid(start, end - start);
}

bool hasInvisibleCharacter(const QString& code)
{
    // Code points rather than UTF-16 units, so a character outside the Basic Multilingual Plane is
    // judged whole and not as two surrogates.
    const QList<uint> characters = code.toUcs4();
    return std::any_of(characters.begin(), characters.end(), [](uint c) {
        const QChar::Category category = QChar::category(char32_t(c));
        return category == QChar::Other_Control || category == QChar::Other_Format;
    });
}

QString invisibleCharacterReason()
{
    return QStringLiteral("ο κωδικός έχει χαρακτήρα ελέγχου ή αόρατο χαρακτήρα");
}

QString unreadableQuantityReason(const QString& text)
{
    return conv::exceedsSingle(text) ? QStringLiteral("η ποσότητα είναι πολύ μεγάλη")
                                     : QStringLiteral("η ποσότητα δεν είναι αριθμός");
}

void openByCode(db::Recordset& rs, db::Connection& connection, const QString& code)
{
    static const QString viaFoldedCodes = QStringLiteral(
        "select * from protesyles where rowid in (select ID from folded_protesyles_kodikos where folded=?)");
    static const QString byScan = QStringLiteral("select * from protesyles where fold_case(kodikos)=?");
    // The code is trimmed and folded before it is bound. With the folded table, the match runs
    // through its index of folded codes; otherwise fold_case is applied to the kodikos of each
    // row.
    rs.Open(connection.hasFoldedTable(db::kMaterialCodes) ? viaFoldedCodes : byScan, connection,
            {db::foldCase(trimCode(code))});
}

void openById(db::Recordset& rs, db::Connection& connection, long id)
{
    rs.Open(QStringLiteral("select * from protesyles where ID=?"), connection, {qint64(id)});
}

QString selectForInsert()
{
    return QStringLiteral("select * from protesyles where 1=0");
}

QString idText(const QVariant& id)
{
    return id.isNull() ? QString() : conv::wholeText(id.toLongLong(), 4);
}

std::optional<double> storedNumber(const QVariant& value)
{
    if (value.isNull() || !conv::isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

std::optional<float> storedSingle(const QVariant& value)
{
    const std::optional<double> number = storedNumber(value);
    // The finite test is made after narrowing, so a stored double beyond the single range (1e39
    // becomes infinity) is refused, as is NaN.
    if (!number || !std::isfinite(float(*number)))
        return std::nullopt;
    return float(*number);
}

StockChange changeStock(db::Connection& connection, const QString& code, StockMove move, float quantity,
                        const QString& description)
{
    db::Recordset rs;
    openByCode(rs, connection, code);
    // No match writes nothing. When several materials match, only the first row the recordset
    // stands on is changed.
    if (rs.Eof())
        return StockChange::Missing;
    float stock = quantity;
    if (move == StockMove::Add) {
        const std::optional<float> current = storedSingle(rs.field("mystock"));
        if (!current)
            return StockChange::StockUnreadable;
        // The sum is taken in single precision: 3e38 plus 3e38 overflows to infinity, and the
        // check below then returns OutOfRange without writing.
        stock = *current + quantity;
    }
    if (!std::isfinite(stock))
        return StockChange::OutOfRange;
    rs.setField("mystock", stock);
    if (!description.isEmpty())
        rs.setField("Perigrafi", description);
    rs.Update();
    rs.Close();
    return StockChange::Applied;
}

void addNew(db::Recordset& rs, const NewMaterial& material)
{
    rs.AddNew();
    rs.setField("kodikos", material.code);
    rs.setField("Perigrafi", material.description);
    rs.setField("kodikos2", QString());
    for (const char* field : {"Axia", "Axia2", "nomisma", "typosyli", "monadametr", "minstock", "maxstock"})
        rs.setField(field, qint16(0));
    rs.setField("mystock", material.stock);
    rs.setField("promitheftis", qint16(material.supplier));
    rs.setField("exeielegxo", material.controlled);
    rs.Update();
}

} // namespace material
