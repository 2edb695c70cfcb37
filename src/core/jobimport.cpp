#include "core/jobimport.h"

#include "catalogue/material_record.h"
#include "core/globals.h"
#include "core/mdiform1.h"
#include "movements/form1.h"
#include "platform/convert.h"
#include "platform/database.h"
#include "platform/failure.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QListWidget>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

float gMyStock = 0;
float gMinStock = 0;
float gTmpNum1 = 0;
qint16 gSupplier = 0;

namespace {

void showMenuPanel()
{
    if (MDIForm1* main = MDIForm1::instance())
        main->showMenuPanel();
}

// The table of withdrawn jobs in the stock database: a job's fingerprint (SHA-256 of its
// bytes, in hexadecimal), the local time of its withdrawal and the number of its bytes, by
// which a file that begins with a withdrawn job is told. Created by the first withdrawal, so
// that stock databases made before it keep working; rows noted before the length column came
// have no length and stand for a whole file.
constexpr auto kCreateWithdrawnJobs =
    "CREATE TABLE IF NOT EXISTS withdrawn_jobs (ID INTEGER PRIMARY KEY, fingerprint TEXT NOT NULL, "
    "withdrawn TEXT NOT NULL, length INTEGER);"
    "CREATE INDEX IF NOT EXISTS withdrawn_jobs_fingerprint ON withdrawn_jobs (fingerprint)";
constexpr auto kAddLengthColumn = "ALTER TABLE withdrawn_jobs ADD COLUMN length INTEGER";
constexpr auto kWithdrawnFormat = "yyyy-MM-dd HH:mm:ss";

QString fingerprintText(const QByteArray& fingerprint)
{
    return QString::fromLatin1(fingerprint.toHex());
}

// The byte-order mark that a job file's bytes begin with, if any.
QByteArray byteOrderMark(const QByteArray& bytes)
{
    for (const char* mark : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"})
        if (bytes.startsWith(mark))
            return mark;
    return {};
}

void showJobWindow(Form1* form)
{
    if (MDIForm1* main = MDIForm1::instance())
        main->showChild(form, 0, 0, Form1::kWidthTw, Form1::kHeightTw);
    else {
        form->move(0, 0);
        form->show();
    }
}

} // namespace

QString jobFilePath()
{
    return gDataPath + "/norvale9.txt";
}

std::optional<quint8> jobline::parseKind(const QString& field)
{
    const QString digits = conv::trimBlanks(field);
    if (digits.isEmpty() || digits.size() > 2)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return quint8(digits.toUInt());
}

bool jobline::isWholeJobLine(const QString& line)
{
    return conv::len(line) >= kKindAt + kKindWidth - 1
        && conv::parseSingle(conv::mid(line, kQuantityAt, kQuantityWidth))
        && parseKind(conv::mid(line, kKindAt, kKindWidth));
}

bool isUtf16WithoutMark(const QByteArray& bytes)
{
    // Blanks, digits and Latin letters have a zero high byte: in a job line, most characters.
    std::array<qsizetype, 2> zeros {};
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes.at(i) == '\0')
            ++zeros[std::size_t(i % 2)];
    const auto [fewer, more] = std::minmax(zeros[0], zeros[1]);
    return (fewer + more) * 4 > bytes.size() && fewer * 20 < more;
}

namespace {

bool isAscii(const QByteArray& line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x80; });
}

// Whether a line's fields stand in the job line's columns: a blank before the kind, a kind of
// digits, a quantity field that holds a number's characters.
bool fieldsInColumns(const QString& line)
{
    using namespace jobline;
    if (conv::len(line) < kFullLineLength)
        return false;
    const QString kind = conv::trimBlanks(conv::mid(line, kKindAt, kKindWidth));
    const QString quantity = conv::trimBlanks(conv::mid(line, kQuantityAt, kQuantityWidth));
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    return conv::mid(line, kKindAt - 1, 1) == u" " && !kind.isEmpty()
        && std::all_of(kind.begin(), kind.end(), isDigit) && std::any_of(quantity.begin(), quantity.end(), isDigit)
        && std::all_of(quantity.begin(), quantity.end(),
                       [&](QChar c) { return isDigit(c) || QStringView(u"+-.,eE").contains(c); });
}

// What a line read in the wrong code page shows: letters of scripts other than Greek and
// Latin, combining marks, C1 control characters, undecodable bytes.
int foreignCharacters(const QString& line)
{
    int foreign = 0;
    for (const char32_t c : line.toUcs4()) {
        if (c < 0x80)
            continue;
        const QChar::Category category = QChar::category(c);
        const QChar::Script script = QChar::script(c);
        if (c == QChar::ReplacementCharacter || category == QChar::Other_Control
            || category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing
            || (QChar::isLetter(c) && script != QChar::Script_Greek && script != QChar::Script_Latin))
            ++foreign;
    }
    return foreign;
}

// A line whose bytes are valid UTF-8 as well as Windows-1253 text: the reading whose fields
// stand in their columns (at the length the file's other job lines have, when they share one),
// else the one with fewer foreign characters; UTF-8 when neither tells.
QString chooseReading(const QString& utf8, const QString& greek, int jobLineLength)
{
    const auto fits = [&](const QString& line) {
        return fieldsInColumns(line) && (jobLineLength == 0 || conv::len(line) == jobLineLength);
    };
    const bool utf8Fits = fits(utf8);
    const bool greekFits = fits(greek);
    if (utf8Fits != greekFits)
        return greekFits ? greek : utf8;
    return foreignCharacters(greek) < foreignCharacters(utf8) ? greek : utf8;
}

// The character length that most of the job lines of one reading share; 0 when there are none.
int commonJobLineLength(const QVector<QString>& lines, const QVector<bool>& ambiguous)
{
    QHash<int, int> counts;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!ambiguous[i] && conv::len(lines[i]) >= jobline::kFirstLineLength)
            ++counts[conv::len(lines[i])];
    int length = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < length)) {
            most = it.value();
            length = it.key();
        }
    return length;
}

} // namespace

QString decodeJobText(const QByteArray& bytes)
{
    for (const QStringConverter::Encoding utf16 : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        const bool littleEndian = utf16 == QStringConverter::Utf16LE;
        if (bytes.startsWith(littleEndian ? "\xFF\xFE" : "\xFE\xFF")) {
            QStringDecoder decoder(utf16, QStringDecoder::Flag::Stateless);
            return decoder(bytes.mid(2));
        }
    }
    // Line by line: the companion program may have appended Windows-1253 lines to a UTF-8 file.
    // Lines that only one reading fits are decoded first; the lines that both fit follow, told
    // apart by what the others show of the file's columns.
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QVector<QByteArray> raw;
    QVector<QString> lines;
    QVector<bool> ambiguous;   // valid UTF-8 beyond ASCII: its Windows-1253 reading is chosen later
    QVector<char> ends;        // each line's terminator, 0 for none
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != '\r' && text.at(end) != '\n')
            ++end;
        const QByteArray line = text.mid(start, end - start);
        if (isAscii(line)) {
            lines << QString::fromLatin1(line);
            ambiguous << false;
        } else {
            QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
            QString part = utf8(line);
            const bool valid = !utf8.hasError();
            lines << (valid ? part : QStringDecoder("windows-1253")(line));
            ambiguous << valid;
        }
        raw << line;
        ends << (end < text.size() ? text.at(end) : '\0');
        start = end + 1;
    }
    const int jobLineLength = commonJobLineLength(lines, ambiguous);
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        decoded += ambiguous[i] ? chooseReading(lines[i], QStringDecoder("windows-1253")(raw[i]), jobLineLength)
                                : lines[i];
        if (ends[i])
            decoded += QChar(ends[i]);   // the line end itself, split later
    }
    return decoded;
}

bool isJobText(const QStringList& lines)
{
    // A job file may hold the odd stray control character, which makes its line a bad line;
    // binary data holds one in about every ten characters.
    qsizetype characters = 0;
    qsizetype foreign = 0;
    for (const QString& line : lines) {
        characters += line.size();
        for (const QChar c : line)
            if ((c.category() == QChar::Other_Control && c != u'\t') || c == QChar::ReplacementCharacter)
                ++foreign;
    }
    return foreign * 20 <= characters;
}

QByteArray jobFingerprint(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QStringList splitJobLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

std::uint8_t LookupMaterialChecked(const QString& code, QStringList* unreadable)
{
    if (unreadable)
        unreadable->clear();
    db::Recordset rs;
    material::openByCode(rs, gConnStock, code);
    if (rs.Eof())
        return lookup::Missing;
    const std::uint8_t result = rs.field("exeielegxo").toInt() == 0 ? lookup::Uncontrolled : lookup::Controlled;
    if (result != lookup::Controlled)
        return result;
    QStringList failed;
    for (const auto& [field, figure] : {std::pair {"mystock", &gMyStock}, std::pair {"minstock", &gMinStock},
                                        std::pair {"tmpNum1", &gTmpNum1}}) {
        if (const auto value = material::storedSingle(rs.field(field)))
            *figure = *value;
        else
            failed << field;
    }
    const auto number = material::storedNumber(rs.field("promitheftis"));
    if (const auto supplier = number ? conv::toInt16(*number) : std::nullopt)
        gSupplier = *supplier;
    else
        failed << "promitheftis";
    if (unreadable)
        *unreadable = failed;
    return result;
}

std::uint8_t LookupMaterial(const QString& code)
{
    try {
        return LookupMaterialChecked(code);
    } catch (const db::DatabaseError&) {
        return lookup::Missing;
    }
}

Deduction DeductStockChecked(const QString& code, float quantity)
{
    switch (material::changeStock(gConnStock, code, material::StockMove::Add, -quantity)) {
    case material::StockChange::StockUnreadable:
        return Deduction::StockUnreadable;
    case material::StockChange::OutOfRange:
        return Deduction::BeyondRange;
    case material::StockChange::Missing:
    case material::StockChange::Applied:
        break;
    }
    return Deduction::Done;
}

void DeductStock(const QString& code, float quantity)
{
    try {
        DeductStockChecked(code, quantity);
    } catch (const db::DatabaseError&) {
    }
}

namespace {

// The offsets just after each line end of job bytes (CR LF, a lone CR or a lone LF), in bytes
// or, after a UTF-16 byte-order mark, in 16-bit units.
struct JobUnits {
    const QByteArray& bytes;
    int width = 1;
    bool littleEndian = true;
    qsizetype first = 0;

    explicit JobUnits(const QByteArray& b)
        : bytes(b)
    {
        if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")) {
            width = 2;
            littleEndian = b.startsWith("\xFF\xFE");
            first = 2;
        }
    }
    qsizetype end() const { return first + (bytes.size() - first) / width * width; }
    char16_t at(qsizetype i) const
    {
        if (width == 1)
            return uchar(bytes[i]);
        const uchar a = uchar(bytes[i]);
        const uchar b = uchar(bytes[i + 1]);
        return littleEndian ? char16_t(a | b << 8) : char16_t(a << 8 | b);
    }
    bool isLineEnd(qsizetype i) const { return at(i) == u'\r' || at(i) == u'\n'; }
};

std::vector<qsizetype> lineEnds(const QByteArray& bytes)
{
    const JobUnits units(bytes);
    std::vector<qsizetype> ends;
    const qsizetype n = units.end();
    for (qsizetype i = units.first; i < n; i += units.width) {
        const char16_t c = units.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        if (c == u'\r' && i + units.width < n && units.at(i + units.width) == u'\n')
            i += units.width;
        ends.push_back(i + units.width);
    }
    return ends;
}

// Whether the bytes that follow job bytes begin with a line end, read as those bytes are.
bool beginsWithLineEnd(const QByteArray& job, const QByteArray& following)
{
    const JobUnits units(job);
    const QByteArray probe = byteOrderMark(job).left(units.first) + following.left(units.width);
    const JobUnits next(probe);
    return next.end() > next.first && next.isLineEnd(next.first);
}

// The file that the job file's path names: a symbolic link's target (links followed).
QString jobFileTarget()
{
    const QString path = jobFilePath();
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

// A regular file opened for reading without opening anything that can block: the kind is
// checked first, the file opened without waiting and checked again once open. It stays open,
// so that bytes that reach it after its reading can still be read, even once it is unlinked.
class OpenJobFile {
public:
    explicit OpenJobFile(const QString& path)
        : read_(open(QFile::encodeName(path)))
    {
    }
    ~OpenJobFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenJobFile(const OpenJobFile&) = delete;
    OpenJobFile& operator=(const OpenJobFile&) = delete;

    const JobFileRead& read() const { return read_; }
    mode_t mode() const { return mode_; }
    bool isFile(const struct stat& status) const
    {
        return quint64(status.st_dev) == read_.device && quint64(status.st_ino) == read_.inode;
    }
    // The file's bytes as they are now.
    std::optional<QByteArray> contents() const { return readFrom(fd_, 0); }

private:
    JobFileRead open(const QByteArray& name)
    {
        const auto failed = [](JobFileRead::Status status) {
            return JobFileRead {status, {}, status == JobFileRead::Unreadable ? errno : 0};
        };
        struct stat status {};
        if (::stat(name.constData(), &status) != 0)
            return failed(errno == ENOENT || errno == ENOTDIR ? JobFileRead::Missing : JobFileRead::Unreadable);
        if (!S_ISREG(status.st_mode))
            return failed(JobFileRead::NotAFile);
        fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            return failed(errno == ENOENT ? JobFileRead::Missing : JobFileRead::Unreadable);
        if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))
            return failed(JobFileRead::NotAFile);
        mode_ = status.st_mode & 07777;
        const std::optional<QByteArray> bytes = readFrom(fd_, 0);
        if (!bytes)
            return failed(JobFileRead::Unreadable);
        return {JobFileRead::Read, *bytes, 0, quint64(status.st_dev), quint64(status.st_ino)};
    }
    static std::optional<QByteArray> readFrom(int fd, qint64 offset)
    {
        QByteArray bytes;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(offset + bytes.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return std::nullopt;
            if (n == 0)
                return bytes;
            bytes.append(buffer, n);
        }
    }

    int fd_ = -1;
    mode_t mode_ = 0644;
    JobFileRead read_;   // after fd_ and mode_, which its reading sets
};

bool isDigits(const char* text)
{
    return *text && std::all_of(text, text + std::strlen(text), [](char c) { return c >= '0' && c <= '9'; });
}

QByteArray fileContents(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether /proc/PID/fdinfo/N tells a descriptor opened for writing.
bool opensForWriting(const QByteArray& fdinfo)
{
    for (const QByteArray& line : fileContents(fdinfo).split('\n'))
        if (line.startsWith("flags:")) {
            const int flags = int(std::strtol(line.mid(6).trimmed().constData(), nullptr, 8));
            return (flags & O_ACCMODE) == O_WRONLY || (flags & O_ACCMODE) == O_RDWR;
        }
    return false;
}

// The names of the programs that hold a file open for writing, as Linux shows them in /proc
// (processes of other users stay hidden from us).
QStringList writersOf(quint64 device, quint64 inode)
{
    using Directory = std::unique_ptr<DIR, int (*)(DIR*)>;
    QStringList writers;
    const Directory proc(::opendir("/proc"), ::closedir);
    if (!proc)
        return writers;
    while (const dirent* process = ::readdir(proc.get())) {
        if (!isDigits(process->d_name))
            continue;
        const QByteArray base = QByteArray("/proc/") + process->d_name;
        const Directory fds(::opendir(base + "/fd"), ::closedir);
        if (!fds)
            continue;
        while (const dirent* fd = ::readdir(fds.get())) {
            struct stat status {};
            if (!isDigits(fd->d_name) || ::stat(base + "/fd/" + fd->d_name, &status) != 0
                || quint64(status.st_dev) != device || quint64(status.st_ino) != inode
                || !opensForWriting(base + "/fdinfo/" + fd->d_name))
                continue;
            writers << QString::fromLocal8Bit(fileContents(base + "/comm").trimmed()) + " (" + process->d_name + ")";
            break;
        }
    }
    return writers;
}

QStringList writersOf(const JobFileRead& read)
{
    return writersOf(read.device, read.inode);
}

// Waits a moment at most for the programs that write a file to close it: an appender that
// opens, writes and closes is done within it.
constexpr int kWriterWaitMs = 1000;
constexpr int kWriterPollMs = 20;
QStringList writersAfterAWhile(const JobFileRead& read)
{
    QStringList writers = writersOf(read);
    for (int waited = 0; !writers.isEmpty() && waited < kWriterWaitMs; waited += kWriterPollMs) {
        ::usleep(kWriterPollMs * 1000);
        writers = writersOf(read);
    }
    return writers;
}

QString heldOpenText(const QStringList& writers)
{
    return "Το αρχείο της εργασίας είναι ανοιχτό για γράψιμο από άλλο πρόγραμμα (" + writers.join(", ") + "):\n"
        + jobFilePath() + "\nΑφήστε το πρόγραμμα να τελειώσει την εργασία και πατήστε ξανά «Εκτέλεση».";
}

QString systemCause(int error)
{
    const QString words = failure::systemText(error);
    return words.isEmpty() ? QString("Σφάλμα συστήματος %1.").arg(error) : words;
}

// The temporary files of the file step: the job file's name followed by a name no other
// program gives its files, so that a leftover of ours is told from a user's copy.
constexpr auto kTemporaryMark = ".tarmel-";
QByteArray temporaryTemplate(const QString& target)
{
    return QFile::encodeName(target) + kTemporaryMark + "XXXXXX";
}

// Writes the whole of bytes and syncs them: a short write is a failure, whatever its cause (a
// full disk, a quota, an I/O error). 0 or the errno of the failure.
int writeWhole(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// A temporary file beside the job file, removed unless kept.
class TemporaryBeside {
public:
    explicit TemporaryBeside(const QString& target)
        : name_(temporaryTemplate(target))
    {
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            name_.clear();
        }
    }
    ~TemporaryBeside()
    {
        closeFile();
        if (!name_.isEmpty())
            ::unlink(name_.constData());
    }
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int error() const { return error_; }
    const char* name() const { return name_.constData(); }
    // Writes the whole of bytes with the given permissions (see writeWhole) and closes the file.
    bool write(const QByteArray& bytes, mode_t mode)
    {
        if (::fchmod(fd_, mode) != 0)
            return failWith(errno);
        if (const int error = writeWhole(fd_, bytes))
            return failWith(error);
        return closeFile() || failWith(errno);
    }
    void keep() { name_.clear(); }   // renamed away, or left for the user

private:
    bool failWith(int error)
    {
        error_ = error;
        return false;
    }
    bool closeFile()
    {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

    QByteArray name_;
    int fd_ = -1;
    int error_ = 0;
};

// Appends bytes that reached the former job file late to the job file as it is now; a job file
// that no longer exists begins anew with the byte-order mark. 0 or the errno of the failure.
int appendToJobFile(const QString& target, const QByteArray& mark, const QByteArray& late, mode_t mode)
{
    const QByteArray name = QFile::encodeName(target);
    QByteArray bytes = mark + late;
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) {
        bytes = late;
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0)
        return errno;
    const int error = writeWhole(fd, bytes);
    ::close(fd);
    return error;
}

// Whether the last line of job bytes, which has no line end, is a whole job line: read as the
// file is (a UTF-16 file cut inside a character is not).
bool lastLineIsWhole(const QByteArray& bytes, const QByteArray& complete)
{
    if (JobUnits(bytes).end() != bytes.size())
        return false;
    const QByteArray mark = byteOrderMark(bytes);
    const QByteArray tail = bytes.mid(std::max(complete.size(), mark.size()));
    const QStringList lines = splitJobLines(decodeJobText(mark + tail));
    return lines.size() == 1 && jobline::isWholeJobLine(lines.front());
}

} // namespace

int jobLineCount(const QByteArray& bytes)
{
    const std::vector<qsizetype> ends = lineEnds(bytes);
    const qsizetype complete = ends.empty() ? byteOrderMark(bytes).size() : ends.back();
    return int(ends.size()) + (bytes.size() > complete ? 1 : 0);
}

QByteArray completeJobLines(const QByteArray& bytes)
{
    const std::vector<qsizetype> ends = lineEnds(bytes);
    return ends.empty() ? byteOrderMark(bytes) : bytes.left(ends.back());
}

int withdrawnJobLines(const QByteArray& bytes, qint64 length)
{
    const QByteArray taken = bytes.left(length);
    const QByteArray complete = completeJobLines(taken);
    if (complete.size() == taken.size() || taken.size() == bytes.size()
        || beginsWithLineEnd(taken, bytes.mid(taken.size())))
        return jobLineCount(taken);
    return jobLineCount(complete);
}

JobFileRead readJobFile()
{
    const OpenJobFile file(jobFileTarget());
    return file.read();
}

QString jobFileProblem(const JobFileRead& read, bool again)
{
    const QString path = jobFilePath();
    const QString still = again ? " πια" : "";
    switch (read.status) {
    case JobFileRead::Read:
        break;
    case JobFileRead::Missing:
        return "Το αρχείο της εργασίας δεν υπάρχει" + still + ":\n" + path;
    case JobFileRead::NotAFile:
        return "Το αρχείο της εργασίας δεν είναι" + still + " κανονικό αρχείο (είναι φάκελος, συσκευή ή κάτι άλλο):\n"
            + path;
    case JobFileRead::Unreadable:
        return "Το αρχείο της εργασίας δεν μπορεί να διαβαστεί:\n" + path + "\n" + systemCause(read.systemError);
    }
    return {};
}

namespace {

// A file step lasts far less: older temporary files are leftovers of one that was cut short.
constexpr int kLeftoverAgeSeconds = 30;

} // namespace

void removeJobFileLeftovers()
{
    const QFileInfo target(jobFileTarget());
    const QString prefix = target.fileName() + kTemporaryMark;
    const QDateTime old = QDateTime::currentDateTime().addSecs(-kLeftoverAgeSeconds);
    const QFileInfoList candidates = target.dir().entryInfoList({prefix + "??????"}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : candidates) {
        const QString suffix = file.fileName().mid(prefix.size());
        const bool ours = std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
            return c.unicode() < 0x80 && std::isalnum(c.unicode());
        });
        if (ours && !file.isSymLink() && file.lastModified() < old)
            QFile::remove(file.filePath());
    }
}

WithdrawableJob withdrawableJob(const QByteArray& imported)
{
    const QString path = jobFilePath();
    const JobFileRead current = readJobFile();
    if (current.status != JobFileRead::Read)
        return {jobFileProblem(current, true), {}};
    if (!current.bytes.startsWith(imported))
        return {"Το αρχείο της εργασίας άλλαξε μετά την εισαγωγή:\n" + path, {}};
    if (const QStringList writers = writersOf(current); !writers.isEmpty())
        return {heldOpenText(writers), {}};
    const QByteArray following = current.bytes.mid(imported.size());
    const QByteArray complete = completeJobLines(imported);
    if (complete.size() == imported.size() || beginsWithLineEnd(imported, following)
        || (following.isEmpty() && lastLineIsWhole(imported, complete)))
        return {std::nullopt, imported};
    if (jobLineCount(complete) == 0)
        return {following.isEmpty()
                    ? "Η μόνη γραμμή του αρχείου της εργασίας δεν είναι ολόκληρη (γράφεται ίσως ακόμη):\n" + path
                    : "Το αρχείο της εργασίας άλλαξε μετά την εισαγωγή: η μόνη γραμμή του γραφόταν ακόμη.\n" + path,
                {}};
    return {std::nullopt, complete};
}

namespace {

// How often a rewrite starts anew because the companion program wrote to the file meanwhile.
constexpr int kRewriteAttempts = 3;

// Whether the job file is still the file read, with the same bytes.
bool stillAsRead(const QString& target, const OpenJobFile& old)
{
    const OpenJobFile again(target);
    return again.read().status == JobFileRead::Read && again.read().device == old.read().device
        && again.read().inode == old.read().inode && again.read().bytes == old.read().bytes;
}

// The file now under a name is the one read.
bool isTheFileRead(const char* name, const OpenJobFile& old)
{
    struct stat status {};
    return ::stat(name, &status) == 0 && old.isFile(status);
}

// The former job file, moved out of the job file's place, was the file read: carries into the
// job file what reached the former file after its reading, once no program writes it any more.
// A former file that was rewritten rather than appended to holds a new job: it goes back in
// place (putBack, where it still has a name), and the rest written for it is dropped. Should
// late bytes not reach the job file, the former file, where it still has a name, keeps them.
JobFileOutcome carryLateBytes(const QString& target, const OpenJobFile& old, const QByteArray& mark,
                              TemporaryBeside* former, const std::function<bool()>& putBack)
{
    const QStringList writers = writersAfterAWhile(old.read());
    const std::optional<QByteArray> now = old.contents();
    if (now && !now->startsWith(old.read().bytes)) {
        if (putBack && putBack())
            return {JobFileStep::Replaced, {}};
        return {JobFileStep::Failed, "Άλλο πρόγραμμα έγραψε ξανά το αρχείο τη στιγμή της ενημέρωσής του."};
    }
    int error = now ? 0 : errno;
    if (now && now->size() > old.read().bytes.size())
        error = appendToJobFile(target, mark, now->mid(old.read().bytes.size()), old.mode());
    if (error && former) {
        const QString kept = QFile::decodeName(former->name());
        former->keep();
        return {JobFileStep::Failed, systemCause(error) + "\nΌ,τι γράφτηκε στο αρχείο τελευταίο έμεινε στο " + kept};
    }
    if (error)
        return {JobFileStep::Failed, systemCause(error)};
    if (!writers.isEmpty())
        return {JobFileStep::HeldOpen, writers.join(", ")};
    return {};
}

} // namespace

JobFileOutcome removeWithdrawnJob(const QByteArray& withdrawn)
{
    const QString target = jobFileTarget();
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray mark = byteOrderMark(withdrawn);
    for (int attempt = 0; attempt < kRewriteAttempts; ++attempt) {
        const OpenJobFile old(target);
        const JobFileRead& current = old.read();
        if (current.status == JobFileRead::Missing)
            return {};
        if (current.status != JobFileRead::Read)
            return {JobFileStep::Failed, jobFileProblem(current, true)};
        if (!current.bytes.startsWith(withdrawn))
            return {JobFileStep::Replaced, {}};
        const QByteArray appended = current.bytes.mid(withdrawn.size());
        // A last line withdrawn without its end that has grown since: no part of it may be cut off.
        if (!appended.isEmpty() && completeJobLines(withdrawn).size() != withdrawn.size()
            && !beginsWithLineEnd(withdrawn, appended))
            return {JobFileStep::Failed, "Η τελευταία γραμμή της εργασίας συνεχίστηκε στο αρχείο μετά την εισαγωγή."};

        // The rest is written whole beside the file first; with nothing to keep, the temporary
        // name only receives the former file.
        TemporaryBeside temporary(target);
        if (!temporary.isOpen())
            return {JobFileStep::Failed, systemCause(temporary.error())};
        if (!appended.isEmpty() && !temporary.write(mark + appended, old.mode()))
            return {JobFileStep::Failed, systemCause(temporary.error())};
        if (const QStringList writers = writersAfterAWhile(current); !writers.isEmpty())
            return {JobFileStep::Failed, "Το αρχείο είναι ανοιχτό για γράψιμο από άλλο πρόγραμμα (" + writers.join(", ") + ")."};
        if (!stillAsRead(target, old))
            continue;
        if (beforeJobFileReplaced)
            beforeJobFileReplaced();
        // One rename: a crash leaves the old file or the new one. Where the file system can swap
        // the two names, a file that another program put in place at this very moment is seen,
        // and put back.
        if (appended.isEmpty()) {
            if (::rename(targetName.constData(), temporary.name()) != 0)
                return {JobFileStep::Failed, systemCause(errno)};
        } else if (::renameat2(AT_FDCWD, temporary.name(), AT_FDCWD, targetName.constData(), RENAME_EXCHANGE) != 0) {
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return {JobFileStep::Failed, systemCause(errno)};
            if (::rename(temporary.name(), targetName.constData()) != 0)
                return {JobFileStep::Failed, systemCause(errno)};
            temporary.keep();
            return carryLateBytes(target, old, mark, nullptr, nullptr);
        }
        // The file now under the temporary name goes back to the job file's place.
        const auto putBack = [&] {
            return (appended.isEmpty() ? ::rename(temporary.name(), targetName.constData())
                                       : ::renameat2(AT_FDCWD, temporary.name(), AT_FDCWD, targetName.constData(),
                                                     RENAME_EXCHANGE))
                == 0;
        };
        if (!isTheFileRead(temporary.name(), old)) {
            putBack();
            return {JobFileStep::Replaced, {}};
        }
        return carryLateBytes(target, old, mark, &temporary, putBack);
    }
    return {JobFileStep::Failed, "Το αρχείο άλλαζε συνεχώς από άλλο πρόγραμμα."};
}

namespace {

bool hasTable(const char* name)
{
    db::Recordset tables;
    tables.Open("select count(*) from sqlite_master where type='table' and name=?", gConnStock, db::Values {QString(name)});
    return tables.field(0).toInt() > 0;
}

bool withdrawnJobsHaveLengths()
{
    db::Recordset columns;
    columns.Open("select count(*) from pragma_table_info('withdrawn_jobs') where name='length'", gConnStock);
    return columns.field(0).toInt() > 0;
}

// The last withdrawal noted under this fingerprint and length (or, for the whole bytes, noted
// without a length).
std::optional<Withdrawal> lastWithdrawalOf(const QByteArray& part, bool whole, bool withLengths)
{
    QString condition = "fingerprint=?";
    db::Values values {fingerprintText(jobFingerprint(part))};
    if (withLengths) {
        condition += whole ? " and (length is null or length=?)" : " and length=?";
        values << qint64(part.size());
    }
    db::Recordset rs;
    rs.Open("select * from withdrawn_jobs where " + condition + " order by ID desc", gConnStock, values);
    if (rs.Eof())
        return std::nullopt;
    return Withdrawal {rs.field("ID").toLongLong(),
                       QDateTime::fromString(rs.field("withdrawn").toString(), kWithdrawnFormat), part.size()};
}

} // namespace

std::optional<Withdrawal> lastWithdrawal(const QByteArray& bytes)
{
    if (!hasTable("withdrawn_jobs"))
        return std::nullopt;
    const bool withLengths = withdrawnJobsHaveLengths();
    if (std::optional<Withdrawal> whole = lastWithdrawalOf(bytes, true, withLengths))
        return whole;
    if (!withLengths)
        return std::nullopt;
    // The lengths of withdrawn jobs that the bytes are longer than, longest first: only those
    // that hold a whole line of the bytes can be the job that the file begins with.
    std::vector<qint64> lengths;
    {
        db::Recordset rs;
        rs.Open("select distinct length from withdrawn_jobs where length > 0 and length < ? order by length desc",
                gConnStock, db::Values {qint64(bytes.size())});
        for (; !rs.Eof(); rs.MoveNext())
            lengths.push_back(rs.field(0).toLongLong());
    }
    for (const qint64 length : lengths) {
        if (withdrawnJobLines(bytes, length) == 0)
            continue;
        if (std::optional<Withdrawal> part = lastWithdrawalOf(bytes.left(length), false, true))
            return part;
    }
    return std::nullopt;
}

void recordWithdrawal(const QByteArray& withdrawn)
{
    gConnStock.Execute(kCreateWithdrawnJobs);
    if (!withdrawnJobsHaveLengths())
        gConnStock.Execute(kAddLengthColumn);
    gConnStock.Execute("insert into withdrawn_jobs (fingerprint, withdrawn, length) values (?, ?, ?)",
                       {fingerprintText(jobFingerprint(withdrawn)),
                        QDateTime::currentDateTime().toString(kWithdrawnFormat), qint64(withdrawn.size())});
}

void ImportStockFile()
{
    const QString path = jobFilePath();
    removeJobFileLeftovers();
    const JobFileRead read = readJobFile();
    const auto refuse = [](const QString& text) {
        msgbox::MsgBox(text, msgbox::Critical, "Error input");
        showMenuPanel();
    };
    if (read.status == JobFileRead::Missing)
        return refuse("No File!");
    if (read.status != JobFileRead::Read)
        return refuse(jobFileProblem(read, false));
    const QByteArray& bytes = read.bytes;
    const QStringList lines = splitJobLines(decodeJobText(bytes));
    if (!isJobText(lines)) {
        if (isUtf16WithoutMark(bytes))
            return refuse("Το αρχείο της εργασίας είναι γραμμένο σε UTF-16 χωρίς το σημάδι της κωδικοποίησης "
                          "(BOM) στην αρχή του, και δεν διαβάζεται:\n" + path
                          + "\nΤο πρόγραμμα που το γράφει ας το γράψει σε UTF-8, ή σε UTF-16 με το σημάδι.");
        return refuse("Το αρχείο της εργασίας δεν είναι αρχείο κειμένου:\n" + path);
    }

    if (MDIForm1* main = MDIForm1::instance())
        main->hideMenuPanel();
    if (Form1* previous = Form1::instance())
        Unload(previous);
    auto* form = new Form1;
    form->setImportedJob(bytes);
    form->List1->clear();
    form->List1->addItems(lines);
    showJobWindow(form);
    form->Check1->setChecked(true);
}
