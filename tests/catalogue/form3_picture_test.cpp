/*
 * Tests how the materials window handles a material's picture. It shows the stored picture when a
 * row is opened for change, and on save it writes, keeps or deletes that file. The picture can
 * come from the clipboard, from a file chosen through a substituted dialog, or from a screen-clip
 * tool. `Fixture` sets up a data folder, a message-box recorder and a plain host widget that holds
 * a `Form3` built directly. Every test first calls `modify` (or presses New) so that the editor
 * holding the picture buttons is open. Each test then checks what lands in the `myimages` folder
 * under the application path.
 */
#include "catalogue/form3.h"
#include "catalogue/material_picture.h"
#include "core/globals.h"
#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/screenclip.h"
#include "support/pressbutton.h"
#include "support/testenv.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testenv::DataFolder;
using testenv::pressButton;

// Builds a solid picture in a 32-bit RGB format, so tests can check sizes and pixel colours after
// the window scales or stores it.
QImage filled(int width, int height, Qt::GlobalColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Gives an empty array when the file cannot be opened, so a deleted picture compares unequal to
// the bytes read before.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The materials window inside a main window of its own, with the given materials listed.
struct Fixture {
    // Declared first because members are built in order and destroyed in reverse: the database is
    // ready before the window loads, and it outlives the window.
    DataFolder folder;
    // Records every message box the window raises, so tests can count them and read their text,
    // style and title.
    testenv::Boxes boxes;
    // A bare parent widget instead of the MDI main window; the screen-clip test watches this
    // widget being minimised and restored.
    QWidget main;
    // Created as a child of `main`, so Qt deletes it together with `main`.
    Form3* form = nullptr;

    explicit Fixture(const QStringList& codes)
    {
        // Only the description and code are given, so the database assigns the IDs. The tests
        // expect the first code to appear on list row 1.
        for (const QString& code : codes)
            DataFolder::exec(gConnStock, "insert into protesyles (Perigrafi, kodikos) values ('Item " + code +
                                             "', '" + code + "')");
        // Built directly rather than through the main menu, with `main` as its parent.
        form = new Form3(&main);
        main.show();
    }

    // Modify on a list row.
    void modify(int row)
    {
        // The editor fills from the current row, so the row must be set before Modify is pressed.
        // A failing `ASSERT` here only leaves `modify` itself, not the calling test.
        form->MSFlexGrid1->setRow(row);
        ASSERT_TRUE(pressButton(form, "Command2"));
    }
};

} // namespace

TEST(Form3Picture, ModifyShowsThePictureAndSaveWritesOrDeletesIt)
{
    // Row 1 holds "ab-12", and the test expects its picture file to be named AB12.
    Fixture f({"ab-12", "X9"});
    const QString shared = gAppPath + "/myimages/AB12.bmp";
    // PNG bytes saved under a `.bmp` name: the window must read the picture by its content, and
    // any rewrite of the file would change the bytes compared below.
    ASSERT_TRUE(filled(400, 300, Qt::blue).save(shared, "PNG"));
    const QByteArray stored = fileBytes(shared);

    f.modify(1);
    // Label 18 shows the file's base name, the box keeps the full 400x300 picture, and the paste
    // button is shown in change mode.
    EXPECT_EQ(f.form->Label1[18]->text(), "AB12");
    EXPECT_EQ(f.form->Picture2->picture().size(), QSize(400, 300));
    EXPECT_FALSE(f.form->ImageX[1]->isHidden());
    // An unchanged save leaves the larger stored picture alone.
    ASSERT_TRUE(pressButton(f.form, "Command7"));
    EXPECT_EQ(fileBytes(shared), stored);

    // The same code written otherwise shares the file.
    f.form->setText1(1, "AB 12");
    ASSERT_TRUE(pressButton(f.form, "Command7"));
    EXPECT_EQ(fileBytes(shared), stored);

    // A pasted 60x60 picture replaces the stored one and is written out at 177x177.
    QApplication::clipboard()->setImage(filled(60, 60));
    f.form->ImageX[1]->click();
    ASSERT_TRUE(pressButton(f.form, "Command7"));
    EXPECT_EQ(QImage(shared).size(), QSize(177, 177));

    // `ImageX[0]` empties the box; saving with no picture deletes the file and raises no message.
    f.form->ImageX[0]->click();
    ASSERT_TRUE(pressButton(f.form, "Command7"));
    EXPECT_FALSE(QFile::exists(shared));
    EXPECT_EQ(f.boxes.count(), 0);
}

TEST(Form3Picture, ANewMaterialWritesNoPicture)
{
    Fixture f({"X9"});
    // The editor is opened on a row first, so the New press below comes while a listed material is
    // still shown.
    f.modify(1);
    f.form->Command4_Click();   // the list's New, which the open editor covers
    EXPECT_TRUE(f.form->ImageX[1]->isHidden());
    EXPECT_FALSE(f.form->Picture2->hasPicture());
    f.form->setText1(0, "New item");
    f.form->setText1(1, "N1");
    QApplication::clipboard()->setImage(filled(60, 60));
    // The paste handler is called directly because the paste button is hidden in new mode.
    f.form->ImageX_Click(1);
    ASSERT_TRUE(f.form->Picture2->hasPicture());
    ASSERT_TRUE(pressButton(f.form, "Command7"));
    EXPECT_EQ(DataFolder::scalar(gConnStock, "select count(*) from protesyles where kodikos='N1'").toInt(), 1);
    // The row is stored, but the folder stays empty: nothing is written for a new material's code.
    EXPECT_EQ(QDir(gAppPath + "/myimages").entryList(QDir::Files), QStringList());
}

TEST(Form3Picture, OpenAsksForAPictureFileAndLoadsIt)
{
    Fixture f({"X9"});
    f.modify(1);
    const QString file = f.folder.dataPath() + "/Sxediakuf/wide.bmp";
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(filled(400, 200).save(file));
    QVector<filedialog::Request> asked;
    // The answer is padded with spaces, so the load must trim the chosen path.
    QString answer = "  " + file + "  ";
    const filedialog::ChooserGuard chooser([&](const filedialog::Request& request) {
        asked << request;
        return answer;
    });

    f.form->ImageX[2]->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, "Search picture");
    EXPECT_EQ(asked[0].folder, f.folder.dataPath() + "/Sxediakuf");
    EXPECT_EQ(asked[0].description, "Picture File (jpg, bmp)");
    EXPECT_EQ(asked[0].patterns, "*.jpg;*.bmp");
    ASSERT_TRUE(f.form->Picture2->hasPicture());
    // The 400x200 red picture is expected red near the top and white lower down: it is fitted by
    // width, and the rest of the box is white.
    EXPECT_EQ(f.form->Picture2->picture().pixelColor(88, 20), QColor(Qt::red));
    EXPECT_EQ(f.form->Picture2->picture().pixelColor(88, 160), QColor(Qt::white));

    // Cancelled: the box stays cleared.
    answer.clear();
    // An empty answer stands for a cancelled dialog.
    f.form->ImageX[2]->click();
    EXPECT_FALSE(f.form->Picture2->hasPicture());
    EXPECT_EQ(f.boxes.count(), 0);
}

TEST(Form3Picture, ScreenClip)
{
    Fixture f({"X9"});
    f.modify(1);
    {
        // No tool: the message, over a main window that was never minimised.
        const screenclip::ToolsGuard none({screenclip::Tool{"tarmel-no-such-tool", {}}});
        QApplication::clipboard()->setImage(filled(60, 60));
        f.form->ImageXY->click();
        ASSERT_EQ(f.boxes.count(), 1);
        EXPECT_EQ(f.boxes.last().text, "Αποτυχία εκκίνησης του Snip & Sketch.");
        // Style 0 with the application title, and the main window is left as it was.
        EXPECT_EQ(f.boxes.last().style, 0);
        EXPECT_EQ(f.boxes.last().title, "tarmel");
        EXPECT_EQ(f.main.windowState(), Qt::WindowNoState);
    }
    {
        // The clip arrives while the main window is minimised, and is pasted.
        const screenclip::ToolsGuard tool({{"sh", {"-c", "exec sleep 1"}}});
        bool minimised = false;
        // The timer can only fire while `click` is still waiting, so it records that the main
        // window is minimised during the wait, then puts a clip on the clipboard.
        QTimer::singleShot(100, [&] {
            minimised = f.main.isMinimized();
            QApplication::clipboard()->setImage(filled(60, 60));
        });
        f.form->ImageXY->click();
        EXPECT_TRUE(minimised);
        // After the clip is pasted, the main window is restored.
        EXPECT_FALSE(f.main.isMinimized());
        EXPECT_TRUE(f.form->Picture2->hasPicture());
    }
    {
        // Restored without a clip: the box is left cleared.
        const screenclip::ToolsGuard tool({{"sh", {"-c", "exec sleep 5"}}});
        // Restoring the main window ends the wait before the five-second tool exits, and no clip
        // has arrived.
        QTimer::singleShot(100, [&] { f.main.showNormal(); });
        f.form->ImageXY->click();
        EXPECT_FALSE(f.form->Picture2->hasPicture());
    }
    // Over all three blocks, only the failed launch raised a message.
    EXPECT_EQ(f.boxes.count(), 1);
}

// A pasted or opened picture that cannot be read leaves the shown picture, so that Save
// keeps the stored file.
TEST(Form3Picture, APictureThatCannotBeReadKeepsTheStoredOne)
{
    Fixture f({"X9"});
    const QString stored = gAppPath + "/myimages/X9.bmp";
    // A 177x177 BMP stands as the stored picture whose bytes must survive.
    ASSERT_TRUE(filled(177, 177, Qt::blue).save(stored, "BMP"));
    const QByteArray before = fileBytes(stored);
    f.modify(1);
    ASSERT_TRUE(f.form->Picture2->hasPicture());

    // The clipboard takes ownership of the mime data; it claims PNG content but holds none.
    auto* data = new QMimeData;
    data->setData("image/png", "no picture in these bytes");
    QApplication::clipboard()->setMimeData(data);
    f.form->ImageX[1]->click();
    const QString file = f.folder.dataPath() + "/Sxediakuf/broken.jpg";
    QDir().mkpath(QFileInfo(file).path());
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture either");
    broken.close();
    const filedialog::ChooserGuard chooser([&](const filedialog::Request&) { return file; });
    f.form->ImageX[2]->click();
    // One message for the unreadable paste and one for the unreadable file.
    EXPECT_EQ(f.boxes.count(), 2);

    ASSERT_TRUE(f.form->Picture2->hasPicture());
    ASSERT_TRUE(pressButton(f.form, "Command7"));
    EXPECT_EQ(fileBytes(stored), before);
}
