/*
 * Turns failures reported by SQLite result codes, system error numbers, Qt file error strings and
 * caught exceptions into fixed Greek sentences for a failure box. A table of errno values is
 * shared by systemText and fileText, so each common system cause maps to one sentence constant
 * whichever layer reported it. databaseText switches on SQLite's primary code and falls back on
 * the system error for open and I/O failures. Constraint and statement errors go to helpers that
 * pull names out of SQLite's message with fixed patterns. A cause that matches none of these
 * becomes a generic sentence that carries the numeric code.
 */
#include "platform/failure.h"

#include <QRegularExpression>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <new>

namespace failure {

namespace {

// The words of each common cause.
const QString kLocked = QStringLiteral("Το αρχείο είναι κλειδωμένο από άλλο πρόγραμμα ή χρήστη.");
const QString kReadOnly = QStringLiteral("Το αρχείο ή ο φάκελός του είναι μόνο για ανάγνωση.");
const QString kDiskFull = QStringLiteral("Ο δίσκος είναι γεμάτος.");
const QString kTooLarge = QStringLiteral("Το αρχείο θα ξεπερνούσε το μεγαλύτερο μέγεθος που επιτρέπεται.");
const QString kNotADatabase = QStringLiteral("Το αρχείο δεν είναι βάση δεδομένων ή είναι κατεστραμμένο.");
const QString kMissing = QStringLiteral("Το αρχείο ή ο φάκελος δεν υπάρχει.");
const QString kPermission = QStringLiteral("Δεν υπάρχει άδεια πρόσβασης στο αρχείο ή στον φάκελο.");
const QString kDiskError = QStringLiteral("Σφάλμα ανάγνωσης ή εγγραφής στον δίσκο.");
const QString kMemory = QStringLiteral("Δεν υπάρχει αρκετή μνήμη.");
const QString kProgramFault = QStringLiteral("Εσωτερικό σφάλμα του προγράμματος.");
const QString kUnexpected = QStringLiteral("Απρόβλεπτο σφάλμα.");
const QString kCannotOpen = QStringLiteral("Το αρχείο δεν ανοίγει.");
const QString kMoved = QStringLiteral("Το αρχείο της βάσης δεδομένων αντικαταστάθηκε ή διαγράφηκε από άλλο "
                                      "πρόγραμμα ενώ ήταν ανοιχτό (για παράδειγμα από τη διαγραφή της βάσης σε "
                                      "άλλο αντίγραφο του προγράμματος). Κλείστε και ανοίξτε ξανά το πρόγραμμα.");
// SQLite could not create the journal beside the database: it then tries the journal read-only,
// which reports a missing file, although the cause is a folder that takes no new file.
const QString kNoJournal = QStringLiteral("Ο φάκελος της βάσης δεδομένων δεν δέχεται νέα αρχεία (είναι μόνο για "
                                          "ανάγνωση ή προστατευμένος από αλλαγές), ώστε η αλλαγή δεν μπορεί να "
                                          "γίνει με ασφάλεια.");

// A cause without words of its own: a Greek sentence and SQLite's code, never its English text.
QString withCode(const QString& sentence, int resultCode)
{
    // For example, withCode(kRefused, 787) gives kRefused followed by " (κωδικός 787)."; the
    // sentence is passed without its full stop because this format adds one after the code.
    return QStringLiteral("%1 (κωδικός %2).").arg(sentence).arg(resultCode);
}
const QString kDatabaseError = QStringLiteral("Σφάλμα της βάσης δεδομένων");
const QString kRefused = QStringLiteral("Η βάση δεδομένων δεν δέχτηκε την αλλαγή");

// Holds a reference to one of the sentence constants above. These are namespace-scope objects
// defined earlier in this translation unit, so they are constructed before the table that refers
// to them.
struct SystemCause {
    int code;
    const QString& words;
};
// Several numbers share one sentence; for example, ENOENT and ENOTDIR both give kMissing. Lookups
// walk the entries in order and take the first match, so in fileText an earlier entry wins when a
// Qt string contains the text of more than one number.
const SystemCause kSystemCauses[] = {
    {ENOENT, kMissing},    {ENOTDIR, kMissing}, {EACCES, kPermission}, {EPERM, kPermission},
    {EROFS, kReadOnly},    {ENOSPC, kDiskFull}, {EDQUOT, kDiskFull},   {EBUSY, kLocked},
    {ETXTBSY, kLocked},    {EIO, kDiskError},   {ENOMEM, kMemory},     {EFBIG, kTooLarge},
};

// What SQLite's message names after a fixed beginning ("no such table: X").
QString named(const QString& message, const QRegularExpression& pattern)
{
    const QRegularExpressionMatch match = pattern.match(message);
    // Every pattern captures at least one character (or is checked before use), so an empty result
    // here means only that the message did not match.
    return match.hasMatch() ? match.captured(1) : QString();
}

// SQLITE_ERROR covers the statements that cannot run: a missing table or column is named, a
// statement that is not well formed says so and where; any other fault gives its code.
QString statementText(int resultCode, const QString& message)
{
    // Static, so each pattern compiles once. All are anchored at both ends, so the message must be
    // SQLite's text exactly, with nothing before or after it.
    static const QRegularExpression noTable(QStringLiteral("^no such table: (.+)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
    static const QRegularExpression tableColumn(QStringLiteral("^table (\\S+) has no column named (.+)$"));
    static const QRegularExpression near(QStringLiteral("^near \"(.*)\": syntax error$"));
    static const QRegularExpression token(QStringLiteral("^unrecognized token: \"(.*)\"$"));
    if (const QString table = named(message, noTable); !table.isEmpty())
        return QStringLiteral("Λείπει ο πίνακας %1 από τη βάση δεδομένων.").arg(table);
    if (const QString column = named(message, noColumn); !column.isEmpty())
        return QStringLiteral("Λείπει η στήλη %1 από τη βάση δεδομένων.").arg(column);
    // The captures come back as table then column, but the sentence names the column first, so
    // they are passed swapped. For example, "table t has no column named c" gives %1 = c and %2 =
    // t.
    if (const QRegularExpressionMatch match = tableColumn.match(message); match.hasMatch())
        return QStringLiteral("Λείπει η στήλη %1 από τον πίνακα %2.").arg(match.captured(2), match.captured(1));
    // Both patterns give the same sentence. Their capture may be empty, so near "": syntax error
    // is shown with empty quotes «».
    for (const QRegularExpression* pattern : {&near, &token})
        if (const QRegularExpressionMatch match = pattern->match(message); match.hasMatch())
            return QStringLiteral("Η εντολή προς τη βάση δεδομένων δεν είναι σωστή κοντά στο «%1».")
                .arg(match.captured(1));
    // Syntax errors worded any other way carry no position to quote, so they get the generic
    // wrong-statement sentence with the code instead.
    if (message.contains(QLatin1String("syntax error")) || message.contains(QLatin1String("incomplete input")))
        return withCode(QStringLiteral("Η εντολή προς τη βάση δεδομένων δεν είναι σωστή"), resultCode);
    return withCode(kDatabaseError, resultCode);
}

// A refused change: what the database's rule names (a column, a check, a trigger's own reason),
// in Greek.
QString constraintText(int resultCode, const QString& message)
{
    // Returns the rest of the message after an exact prefix, or empty when the prefix is absent.
    // For example, "NOT NULL constraint failed: t.c" with its prefix gives "t.c".
    const auto subject = [&](const char* prefix) {
        const QString start = QString::fromLatin1(prefix);
        return message.startsWith(start) ? message.mid(start.size()) : QString();
    };
    // The switch is on the full extended code. So a plain SQLITE_CONSTRAINT, or any sub-code
    // without a case here, skips every branch and ends in the coded generic sentence.
    switch (resultCode) {
    case SQLITE_CONSTRAINT_TRIGGER:
        // The reason that the trigger's author wrote.
        return QStringLiteral("%1 (%2).").arg(kRefused, message);
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        if (const QString column = subject("UNIQUE constraint failed: "); !column.isEmpty())
            return QStringLiteral("%1: η τιμή του %2 υπάρχει ήδη.").arg(kRefused, column);
        break;
    case SQLITE_CONSTRAINT_NOTNULL:
        if (const QString column = subject("NOT NULL constraint failed: "); !column.isEmpty())
            return QStringLiteral("%1: το %2 δεν μπορεί να μείνει κενό.").arg(kRefused, column);
        break;
    case SQLITE_CONSTRAINT_CHECK:
        if (const QString check = subject("CHECK constraint failed: "); !check.isEmpty())
            return QStringLiteral("%1: ο έλεγχος %2 δεν επιτρέπει την τιμή.").arg(kRefused, check);
        break;
    default:
        break;
    }
    // Reached when the sub-code has no case of its own, or when the message lacks the prefix its
    // case expects.
    return withCode(kRefused, resultCode);
}

} // namespace

QString systemText(int systemError)
{
    // A linear scan of the twelve entries. It returns empty for 0 and for any number that is not
    // listed, and callers turn that into their own fallback sentence.
    for (const SystemCause& cause : kSystemCauses) {
        if (cause.code == systemError)
            return cause.words;
    }
    return {};
}

QString databaseText(int resultCode, int systemError, const QString& message)
{
    // Masking with 0xff takes the primary code out of an extended one, so every READONLY, IOERR or
    // CONSTRAINT variant lands in its family's case. The helpers still receive the full code.
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return kLocked;
    case SQLITE_READONLY:
        // Only the DBMOVED variant is told apart; every other read-only variant gives kReadOnly.
        return resultCode == SQLITE_READONLY_DBMOVED ? kMoved : kReadOnly;
    case SQLITE_FULL:
        return kDiskFull;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return kNotADatabase;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return kPermission;
    case SQLITE_NOMEM:
        return kMemory;
    case SQLITE_CANTOPEN: {
        // ENOENT is caught before the table lookup, so on an open failure it never reads as
        // kMissing.
        if (systemError == ENOENT)
            return kNoJournal;
        const QString words = systemText(systemError);
        return words.isEmpty() ? kCannotOpen : words;
    }
    case SQLITE_IOERR: {
        const QString words = systemText(systemError);
        return words.isEmpty() ? kDiskError : words;
    }
    case SQLITE_CONSTRAINT:
        return constraintText(resultCode, message);
    case SQLITE_ERROR:
        return statementText(resultCode, message);
    default:
        return withCode(kDatabaseError, resultCode);
    }
}

QString fileText(const QString& qtErrorString)
{
    // Qt words some errors itself and takes the others from the C library, in its language.
    for (const SystemCause& cause : kSystemCauses) {
        // Each cause is tried against both Qt's wording of the number and the C library's strerror
        // in the local encoding, because Qt uses one or the other. A match anywhere in the string
        // counts, so a message that ends in the system's text for EACCES gives kPermission.
        if (qtErrorString.contains(qt_error_string(cause.code))
            || qtErrorString.contains(QString::fromLocal8Bit(std::strerror(cause.code))))
            return cause.words;
    }
    // Qt's own words for the rest are English: they stay out of the box.
    return QStringLiteral("Η ενέργεια στο αρχείο απέτυχε για λόγο που δεν αναγνωρίστηκε.");
}

QString exceptionText(const std::exception_ptr& failure)
{
    // Rethrowing is how the stored exception's type is inspected. Error must come before
    // std::exception because it derives from std::runtime_error, and bad_alloc must come before it
    // for the same reason.
    try {
        std::rethrow_exception(failure);
    } catch (const Error& error) {
        // Decoded as UTF-8 because Error's what() holds a sentence already in the user's words.
        return QString::fromUtf8(error.what());
    } catch (const std::bad_alloc&) {
        return kMemory;
    } catch (const std::exception&) {
        return kProgramFault;
    } catch (...) {
        return kUnexpected;
    }
}

QString exceptionDetails(const std::exception_ptr& failure)
{
    // Uses the same rethrow-and-catch order as exceptionText. An Error yields nothing because its
    // sentence was already shown; bad_alloc falls into std::exception and keeps its own what().
    try {
        std::rethrow_exception(failure);
    } catch (const Error&) {
        return {};
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        // A throw of a non-standard type has no text to read, so a fixed English note goes to
        // standard error.
        return QStringLiteral("an exception of no standard type");
    }
}

} // namespace failure
