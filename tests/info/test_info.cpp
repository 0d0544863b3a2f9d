// The reference and information windows and texts, on real files in a
// temporary program folder and cache folder.
#include "info/help_viewer.h"
#include "info/info_texts.h"
#include "info/reference_texts.h"
#include "info/rules_window.h"
#include "info/text_viewer.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"

#include "tests/support/modal.h"
#include "tests/support/test_files.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

// Registered so ErrorKind can be a QTest data column, as guide_kept_off_files_not_ours_data uses
// it.
Q_DECLARE_METATYPE(ErrorKind)

namespace {

// Keeps what the code under test hands to a text viewer instead of drawing it, so tests can
// compare the area, the text and whether it was shown.
struct MemoryViewer : info::TextViewer
{
    QRect area;
    QString text;
    bool shown = false;
    void place_viewer(const QRect &a) override { area = a; }
    void set_viewer_text(const QString &t) override { text = t; }
    void show_viewer() override { shown = true; }
};

// Lines of a CR LF text; false if a CR or LF stands alone.
bool crlf_lines(const QString &text, QStringList &lines)
{
    // Splitting on the pair first means any CR or LF left in a piece stood alone: "a\r\nb\nc"
    // gives "a" and "b\nc", and the check returns false. A text that ends in CR LF gives an empty
    // last piece.
    lines = text.split(QStringLiteral("\r\n"));
    for (const QString &line : lines)
        if (line.contains(u'\r') || line.contains(u'\n'))
            return false;
    return true;
}

// Index of the first line at or after from that starts with prefix, or -1.
qsizetype find_line(const QStringList &lines, const QString &prefix, qsizetype from)
{
    // Starting at from lets a caller demand an order: each search begins just after the line the
    // previous one found.
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].startsWith(prefix))
            return i;
    return -1;
}

} // namespace

class TestInfo : public QObject
{
    Q_OBJECT

private:
    // Scratch cache folder for the whole run; XDG_CACHE_HOME points at it, so the guide's scratch
    // file is created inside it.
    QTemporaryDir cache_;

    // Both lookups go by object name, so these names must match the names the windows give their
    // widgets.
    static QPlainTextEdit *rules_edit(QWidget *w)
    {
        return w->findChild<QPlainTextEdit *>(QStringLiteral("rulesTextEdit"));
    }
    static QPushButton *rules_button(QWidget *w)
    {
        return w->findChild<QPushButton *>(QStringLiteral("acknowledgeButton"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(cache_.isValid());
        // This is set before any test asks for paths::cache_dir, which guide_is_written_then_shown
        // expects to lie inside cache_.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
        // In scripted mode message boxes are recorded for dialogs::shown() and do not wait for a
        // user, which the tests depend on.
        dialogs::set_scripted(true);
        // Closing the rules window or any other test window must not end the application between
        // tests.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void rules_window_design()
    {
        info::RulesWindow w;
        QCOMPARE(w.size(), QSize(667, 620));
        // Equal minimum and maximum sizes fix the window at one size.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.windowTitle(), QString(33, u' ') + QStringLiteral("《公 安 法 制》"));
        QCOMPARE(w.windowModality(), Qt::ApplicationModal);
        QPlainTextEdit *edit = rules_edit(&w);
        QCOMPARE(edit->geometry(), QRect(0, 0, 664, 552));
        QVERIFY(!edit->isReadOnly());
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        w.show();
        QCOMPARE(edit->viewport()->palette().color(QPalette::Base), QColor(236, 236, 236));
        QString expected = info::rules_text();
        // The edit holds LF line ends while rules_text uses CR LF, so the expected text is
        // converted before the two are compared.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(edit->toPlainText(), expected);
        QPushButton *button = rules_button(&w);
        QCOMPARE(button->geometry(), QRect(243, 556, 174, 28));
        QCOMPARE(button->text(), QStringLiteral("知 道"));
        QCOMPARE(button->toolTip(), QStringLiteral("以上规则我以熟读."));
        QCOMPARE(button->accessibleName(), QStringLiteral("知 道"));
    }

    // "知 道" closes the window; the next one is new, without what was typed.
    void rules_window_opens_anew()
    {
        QString typed_text;
        // when_shown runs the callback once the next modal window appears, so open_rules_window
        // returns only after the callback has clicked the button or closed the window.
        modal::when_shown([&](QWidget *w) {
            QTest::keyClicks(rules_edit(w), QStringLiteral("XYZ"));
            typed_text = rules_edit(w)->toPlainText();
            QTest::mouseClick(rules_button(w), Qt::LeftButton);
        });
        info::open_rules_window();
        QVERIFY(typed_text.contains(QStringLiteral("XYZ")));

        QString second_text;
        modal::when_shown([&](QWidget *w) {
            second_text = rules_edit(w)->toPlainText();
            w->close(); // closing the window counts as well
        });
        info::open_rules_window();
        // A non-empty text shows that the second window was filled with the rules again, and the
        // missing "XYZ" shows that nothing typed before was carried over.
        QVERIFY(!second_text.isEmpty());
        QVERIFY(!second_text.contains(QStringLiteral("XYZ")));
        // With no modal widget left, both ways of closing really ended the window.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void rules_text_structure()
    {
        const QString text = info::rules_text();
        QStringList lines;
        QVERIFY(crlf_lines(text, lines));
        // The text starts with CR LF, so the first piece of the split is empty.
        QCOMPARE(lines.first(), QString());
        // The size is checked as a range of GBK bytes, not an exact count.
        const qsizetype bytes = gbk::byte_length(text);
        QVERIFY2(bytes > 5200 && bytes < 5900, QByteArray::number(bytes));
        // Bare entries such as "2." match any line that starts with that number, so only some
        // headings are checked word for word, but every entry still has to appear in order.
        const QStringList headings{"（一）执法规范化建设",
                                   "1.加强执法规范化建设的重要意义",
                                   "2.执法规范化建设的总体要求",
                                   "3.执法规范化建设的主要内容",
                                   "4.推进执法规范化建设的主要措施",
                                   "（二）新时期对公安执法工作的新要求",
                                   "1.执法为民",
                                   "2.",
                                   "3.",
                                   "4.",
                                   "5.",
                                   "6.",
                                   "7.",
                                   "8.提高公安队伍法律素质",
                                   "1.公安行政法的渊源",
                                   "2.",
                                   "3.公安行政法的基本原则",
                                   "1.公安行政主体的概念、特征",
                                   "2.",
                                   "3.",
                                   "4.公安机关人民警察的法律责任",
                                   "1.公安具体行政行为的成立要件与合法要件",
                                   "2.",
                                   "3.",
                                   "4.公安具体行政行为与抽象行政行为的关系",
                                   "1.公安行政执法程序的含义及价值",
                                   "2.公安机关办理行政案件程序规定",
                                   "（五）公安行政执法监督与救济",
                                   "1.公安行政执法监督",
                                   "2.",
                                   "3.",
                                   "4.",
                                   "5.公安行政诉讼"};
        // at moves one line past each match, so each heading must sit on a later line than the one
        // before; two "2." entries in a row need two separate lines.
        qsizetype at = 0;
        for (const QString &heading : headings) {
            at = find_line(lines, heading, at);
            QVERIFY2(at >= 0, qPrintable(heading));
            ++at;
        }
        // The officer's powers and duties are listed.
        QVERIFY(text.contains(QStringLiteral("人民警察的主要职权")));
        QVERIFY(text.contains(QStringLiteral("人民警察的主要义务")));
    }

    void guide_text_structure()
    {
        const QString text = info::guide_text();
        QStringList lines;
        QVERIFY(crlf_lines(text, lines));
        const qsizetype bytes = gbk::byte_length(text);
        QVERIFY2(bytes > 1200 && bytes < 1450, QByteArray::number(bytes));
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[1], QString(28, u' ') + QStringLiteral("监察笔录制作过程"));
        QCOMPARE(lines.mid(2, 3), QStringList(3, QString()));
        qsizetype at = 5;
        for (int point = 1; point <= 6; ++point) {
            QVERIFY2(lines[at].startsWith(QStringLiteral("%1、").arg(point)), qPrintable(lines[at]));
            if (point == 3) {
                const QStringList items{"①何人", "②何时", "③何地", "④何事", "⑤何情节", "⑥何故", "⑦何果"};
                for (const QString &item : items)
                    QVERIFY(lines[++at].trimmed().startsWith(item));
            }
            if (point < 6) {
                QCOMPARE(lines[++at], QString());
                ++at;
            }
        }
        QVERIFY(lines[at].contains(QStringLiteral("“以上内容我已看过，情况属实。”")));
        QCOMPARE(lines.mid(at + 1, 3), QStringList(3, QString()));
        QVERIFY(lines[at + 4].startsWith(QStringLiteral("注意事项：")));
    }

    // Each time: the guide's bytes replace the scratch file (a hand change
    // included), the viewer shows it at its place, and 打  印 gets its path.
    void guide_is_written_then_shown()
    {
        // guide_path lies in paths::cache_dir, which follows the XDG_CACHE_HOME set in
        // initTestCase.
        QCOMPARE(info::guide_path(), paths::cache_dir() + QStringLiteral("/js.txt"));
        QVERIFY(info::guide_path().startsWith(cache_.path()));
        // The bytes written by hand at the end of round 0 are what round 1 must overwrite with the
        // guide's GBK bytes again.
        for (int round = 0; round < 2; ++round) {
            MemoryViewer viewer;
            // help_path starts with another value, so the check below shows that show_guide sets
            // it.
            QString help_path = QStringLiteral("previous");
            info::show_guide(viewer, help_path);
            QCOMPARE(help_path, info::guide_path());
            QCOMPARE(test_files::read(help_path), gbk::encode(info::guide_text()));
            QCOMPARE(viewer.area, QRect(1, 64, 1017, 506));
            QVERIFY(viewer.shown);
            QVERIFY(viewer.text.startsWith(QStringLiteral("\n") + QString(28, u' ')
                                           + QStringLiteral("监察笔录制作过程\n")));
            // The viewer gets LF line ends even though the file on disk holds GBK bytes with CR
            // LF.
            QVERIFY(!viewer.text.contains(u'\r'));
            QVERIFY(test_files::write(help_path, "changed by hand"));
        }
    }

    void help_file_shown_as_it_is_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("shown");
        QTest::newRow("missing") << QByteArray() << "";
        // GBK bytes with CR LF are decoded and shown with LF line ends.
        QTest::newRow("gbk, CR LF") << gbk::encode(QStringLiteral("帮助\r\n第二行\r\n")) << "帮助\n第二行\n";
        // A zero byte ends the shown text, so "abc\0def" shows only "abc".
        QTest::newRow("zero byte cuts") << QByteArray("abc\0def", 7) << "abc";
        // A zero byte first leaves nothing to show.
        QTest::newRow("zero byte first") << QByteArray("\0abc", 4) << "";
        // UTF-8 bytes are shown as Chinese as well, not only GBK.
        QTest::newRow("utf-8 from an editor") << QByteArray("软件帮助\n") << "软件帮助\n";
    }

    void help_file_shown_as_it_is()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        // help_file_path has to resolve into home, the program folder made fresh for this row.
        test_files::ScopedProgramDir home;
        const QString path = home.filePath(QStringLiteral("帮助.txt"));
        QCOMPARE(info::help_file_path(), path);
        if (!file.isEmpty())
            QVERIFY(test_files::write(path, file));
        MemoryViewer viewer;
        QString help_path;
        info::show_help_file(viewer, help_path);
        QCOMPARE(help_path, path);
        QCOMPARE(viewer.text, shown);
        QCOMPARE(viewer.area, QRect(1, 64, 1017, 506));
        QVERIFY(viewer.shown);
        // No row shows a message box, not even the one with no file.
        QVERIFY(dialogs::shown().isEmpty());
    }

    // A scratch folder that cannot be written: no message, the viewer shows
    // what is there (nothing).
    void unwritable_guide_file_is_silent()
    {
        QTemporaryDir blocked;
        // A regular file is named as the cache folder, so nothing can be created beneath it.
        QVERIFY(test_files::write(blocked.filePath(QStringLiteral("file")), "x"));
        // XDG_CACHE_HOME now points at the file itself, so the guide's scratch file cannot be
        // written.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(blocked.filePath(QStringLiteral("file"))));
        MemoryViewer viewer;
        QString help_path;
        info::show_guide(viewer, help_path);
        // The cache folder is restored before any check, so a failed check that returns early does
        // not leave later tests on the blocked path.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
        QVERIFY(viewer.shown);
        // The viewer is shown with empty text, because no file could be written and there was none
        // to read.
        QCOMPARE(viewer.text, QString());
        QVERIFY(dialogs::shown().isEmpty());
    }

    // A read-only file or a link in the scratch file's place is neither
    // written over nor through: write_guide says why, the file outside keeps
    // its bytes, and the viewer shows what the file holds (a regular file
    // only).
    void guide_kept_off_files_not_ours_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<ErrorKind>("refused_as");
        QTest::addColumn<QString>("shown");
        // The read-only and outside-file rows start with "site guide\r\n", which the viewer shows
        // with an LF line end.
        QTest::newRow("read-only") << "read-only" << ErrorKind::ReadOnly << "site guide\n";
        QTest::newRow("link to an outside file") << "link" << ErrorKind::OutOfPlace << "site guide\n";
        // A dangling link and a link to /dev/zero show nothing, since neither points at a regular
        // file.
        QTest::newRow("link to a missing file") << "dangling" << ErrorKind::OutOfPlace << "";
        QTest::newRow("link to /dev/zero") << "zero" << ErrorKind::OutOfPlace << "";
    }

    void guide_kept_off_files_not_ours()
    {
        QFETCH(QString, kind);
        QFETCH(ErrorKind, refused_as);
        QFETCH(QString, shown);
        QTemporaryDir elsewhere;
        const QString path = info::guide_path();
        QString outside = elsewhere.filePath(QStringLiteral("guide.txt"));
        const QByteArray old_bytes = "site guide\r\n";
        if (kind == u"read-only") {
            QVERIFY(test_files::write(path, old_bytes));
            // Owner and group may only read, so write_guide must refuse with ReadOnly.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else {
            if (kind == u"link")
                QVERIFY(test_files::write(outside, old_bytes));
            if (kind == u"zero")
                outside = QStringLiteral("/dev/zero");
            // The link takes the scratch file's own path, so a write through it would reach a file
            // outside the cache folder.
            QVERIFY(QFile::link(outside, path));
        }

        // write_guide is called directly to get its Status; show_guide below shows no message for
        // the same refusal.
        const Status written = info::write_guide(path);
        QVERIFY(written.failed_with(refused_as));
        QVERIFY(!written.reason().isEmpty());
        MemoryViewer viewer;
        QString help_path;
        info::show_guide(viewer, help_path);
        QCOMPARE(viewer.text, shown);
        QVERIFY(viewer.shown);
        QVERIFY(dialogs::shown().isEmpty());

        if (kind == u"read-only")
            QCOMPARE(test_files::read(path), old_bytes);
        else if (kind == u"link")
            QCOMPARE(test_files::read(outside), old_bytes);
        else if (kind == u"dangling")
            QVERIFY(!QFileInfo::exists(outside));
        // Only js.txt (the file or the link) is left in the folder, so a refused write leaves no
        // temporary or backup file beside it.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"js.txt"});
        // Write permission is given back so the next data row can start without a file in the
        // scratch file's place.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(QFile::remove(path));
    }

    void about_box()
    {
        // The record is cleared before and after, so only this box is counted and none carries
        // over into later tests.
        dialogs::clear_shown();
        info::show_about();
        const QList<dialogs::Shown> shown = dialogs::shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("作者信息："));
        QCOMPARE(shown[0].buttons, dialogs::Buttons::Ok);
        QVERIFY(shown[0].text.endsWith(QStringLiteral("\r\n\r\n")));
        // Dropping the final CR LF CR LF and splitting on CR LF CR LF gives six paragraphs: a
        // first line, then one for each label.
        const QStringList lines = shown[0].text.chopped(4).split(QStringLiteral("\r\n\r\n"));
        QCOMPARE(lines.size(), 6);
        QVERIFY(!lines[0].isEmpty());
        const QStringList labels{"作者：", "联系方式：", "MaiL：", "QQ：", "官方网站："};
        for (int i = 0; i < labels.size(); ++i) {
            QVERIFY2(lines[i + 1].startsWith(labels[i]), qPrintable(lines[i + 1]));
            // Each labelled line must carry a value after its label.
            QVERIFY(lines[i + 1].size() > labels[i].size());
        }
        dialogs::clear_shown();
    }

    // The help file the build puts beside the program: GBK, CR LF, and it
    // explains every menu and every item of the help menu.
    void shipped_help_file()
    {
        // SCRIVEL_BINARY_DIR comes from the test run; without it the path is relative, the read
        // comes back empty and the failure message names the path.
        const QString path = qEnvironmentVariable("SCRIVEL_BINARY_DIR") + QStringLiteral("/app/帮助.txt");
        const QByteArray bytes = test_files::read(path);
        QVERIFY2(!bytes.isEmpty(), qPrintable(path));
        QVERIFY(!bytes.contains('\0'));
        // A strict stateless decoder flags any bytes that are not GBK; both hasError and the
        // replacement-character check catch them.
        QStringDecoder strict("GBK", QStringDecoder::Flag::Stateless);
        const QString text = strict.decode(bytes);
        QVERIFY(!strict.hasError());
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
        QStringList lines;
        QVERIFY(crlf_lines(text, lines));
        // Besides the menus, the help must name the settings file Set.ini, the tanchu=0 and yema=1
        // entries and the 证件号码 field.
        const QStringList named{"【文件】",     "【网络功能】", "【录音笔录】", "【视频录像】", "【公安网络(全国)】",
                                "【安全设置】", "【工具】",     "【更新】",     "【帮助】",     "笔录制作过程",
                                "软件帮助",     "联系作者",     "案件情由备注", "Set.ini",      "tanchu=0",
                                "yema=1",       "证件号码"};
        for (const QString &name : named)
            QVERIFY2(text.contains(name), qPrintable(name));
    }
};

QTEST_MAIN(TestInfo)
#include "test_info.moc"
