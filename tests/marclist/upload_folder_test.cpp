// The upload window's folder browser: it opens at the program's working folder, then at the folder
// used last in this run, and its tree, file list and file box carry labels.
#include "marclist/marc_upload_window.h"
#include "platform/widgets/screen_fit.h"
#include "tests/support/temp_file.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QFileSystemModel>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The window on a 1366x768 screen (read by the offscreen platform before the application object
// is made), where its folder tree shares the left column with the file list and the buttons.
const bool kSmallScreen = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" MOSSBANK_SMALL_SCREEN);
    return true;
}();

using namespace mossbank;

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

QStringList files(const TfrmMarcUpload &w)
{
    return static_cast<QStringListModel *>(w.findChild<QListView *>(QStringLiteral("FileList"))->model())->stringList();
}

QString treeFolder(const TfrmMarcUpload &w)
{
    auto *tree = w.findChild<QTreeView *>(QStringLiteral("FolderTree"));
    return canonical(static_cast<QFileSystemModel *>(tree->model())->filePath(tree->currentIndex()));
}

TEST(UploadFolderBrowser, OpensAtTheWorkingFolderThenAtTheLastFolderUsed)
{
    QTemporaryDir work, other;
    ASSERT_TRUE(mossbank::test::writeTempFile(work.filePath(QStringLiteral("a.mrc")), QByteArray("x")));
    ASSERT_TRUE(mossbank::test::writeTempFile(other.filePath(QStringLiteral("b.mrc")), QByteArray("x")));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));

    auto first = std::make_unique<TfrmMarcUpload>();
    EXPECT_EQ(canonical(first->folder()), canonical(work.path()));
    EXPECT_EQ(treeFolder(*first), canonical(work.path()));
    EXPECT_EQ(files(*first), QStringList{QStringLiteral("a.mrc")});

    const struct {
        const char *label, *buddy;
    } labels[] = {{"FolderTreeLabel", "FolderTree"}, {"FileListLabel", "FileList"}, {"Edit2Label", "Edit2"}};
    for (const auto &l : labels) {
        auto *label = first->findChild<QLabel *>(QString::fromLatin1(l.label));
        ASSERT_NE(label, nullptr) << l.label;
        EXPECT_FALSE(label->text().isEmpty()) << l.label;
        ASSERT_NE(label->buddy(), nullptr) << l.label;
        EXPECT_EQ(label->buddy()->objectName(), QString::fromLatin1(l.buddy));
    }

    first->setFolder(other.path());
    first.reset();
    auto second = std::make_unique<TfrmMarcUpload>();
    EXPECT_EQ(canonical(second->folder()), canonical(other.path()));
    EXPECT_EQ(treeFolder(*second), canonical(other.path()));
    EXPECT_EQ(files(*second), QStringList{QStringLiteral("b.mrc")});
    second.reset();
    QDir::setCurrent(before);
}

// Opened as the menu opens it from a working folder deep in the tree: once the folder model has
// read and sorted the folders on the way, the working folder is the tree's current folder, shown
// inside the tree's view, and the tree is tall enough to browse from it.
TEST(UploadFolderBrowser, TheStartFolderIsInViewOfATreeTallEnoughToUse)
{
    // Beside the program, as the program is started (scripts/run starts it in build/bin), with many
    // siblings on every level, so that a folder's row moves when the model sorts the rows it read
    // in the file system's order.
    QTemporaryDir root(QStringLiteral(MOSSBANK_BIN_DIR "/upload-folder-XXXXXX"));
    ASSERT_TRUE(root.isValid());
    QString deep = root.path();
    for (const char *level : {"m", "k", "t", "c", "bin"}) {
        for (int i = 0; i < 30; ++i)
            QDir(deep).mkpath(QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0')));
        deep = QDir(deep).filePath(QString::fromLatin1(level));
        QDir().mkpath(deep);
    }
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(deep));
    // The program's look: its buttons' padding takes height from the column the tree is in.
    QFile sheet(QStringLiteral(MOSSBANK_SOURCE_DIR "/shell/resources/cyan_dusk.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));

    auto *w = new TfrmMarcUpload;
    fitOnScreen(w);
    w->show();
    auto *tree = w->findChild<QTreeView *>(QStringLiteral("FolderTree"));
    // The model reads in the background: wait until the start folder's parents are read and sorted.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_EQ(treeFolder(*w), canonical(deep));
    const QRect shown = tree->visualRect(tree->currentIndex());
    EXPECT_TRUE(tree->viewport()->rect().contains(shown))
        << "current folder at " << shown.y() << ", view " << tree->viewport()->height() << " high";
    const int rowHeight = std::max(1, tree->sizeHintForRow(0));
    EXPECT_GE(tree->viewport()->height() / rowHeight, 10) << "the tree shows too few folders";
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
    delete w;
    qApp->setStyleSheet(QString());
    QDir::setCurrent(before);
}

} // namespace
