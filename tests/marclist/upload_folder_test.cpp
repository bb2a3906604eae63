// The upload window's folder browser: it opens at the program's working folder, then at the folder
// used last in this run, and its tree, file list and file box carry labels.
#include "marclist/marc_upload_window.h"
#include "tests/support/temp_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QFileSystemModel>
#include <gtest/gtest.h>

#include <memory>

namespace {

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

} // namespace
