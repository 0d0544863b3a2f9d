/*
 * Tests the GBK template files kept in the BL folder: write_template and write_template_key store
 * form fields under [set], load_template reads them back, snapshot_template and restore_template
 * undo a save, and transcript_base_name, template_path and document_path name the files. init
 * gives each test a fresh program folder and cleanup removes it, so BL starts empty every time.
 * Expected bytes are built with gbk::encode, and the written key order is spelled out apart from
 * template_keys, so a change to the key table shows as a failure.
 */
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "transcript/memory_form.h"
#include "transcript/template_file.h"
#include "transcript/template_keys.h"

#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace transcript;

namespace {

// Every field of the record with its own text.
QList<FieldRef> all_fields()
{
    // Built from load_order, so it covers every field that has a key; the tests compare forms
    // field by field over this list.
    QList<FieldRef> fields;
    for (const template_keys::KeyField &kf : template_keys::load_order())
        fields << kf.field;
    return fields;
}

// Keys in the order a new template holds them, spelled out independently of
// the key table.
QStringList written_key_order()
{
    // The order is 15 keys, then num75, num16, num17 and num87, then num18 to num70, then beizu:
    // 15 + 4 + 53 + 1 = 73 keys. line_breaks_in_one_line_fields checks this count.
    QStringList keys;
    for (int n = 1; n <= 15; ++n)
        keys << QStringLiteral("num%1").arg(n);
    keys << "num75"
         << "num16"
         << "num17"
         << "num87";
    for (int n = 18; n <= 70; ++n)
        keys << QStringLiteral("num%1").arg(n);
    keys << "beizu";
    return keys;
}

FieldRef field_of(const QString &key)
{
    // A linear lookup in load_order. A key that is not in the table falls back to
    // {Field::CaseNotes, -1}.
    for (const template_keys::KeyField &kf : template_keys::load_order()) {
        if (kf.key == key)
            return kf.field;
    }
    return {Field::CaseNotes, -1};
}

void fill_chinese(MemoryForm &form)
{
    // Each field's text contains its own key; for example, num10 gives 询问num10内容, so a value
    // stored or loaded under the wrong key is caught. The five fields that make up the file name
    // are then overwritten to a fixed base name.
    for (const template_keys::KeyField &kf : template_keys::load_order())
        form.set_text(kf.field, QStringLiteral("询问%1内容").arg(kf.key));
    form.set_text({Field::StartYear}, "2012");
    form.set_text({Field::StartMonth}, "7");
    form.set_text({Field::StartDay}, "13");
    form.set_text({Field::WorkUnit}, "某某建筑公司");
    form.set_text({Field::Name}, "张三");
}

// Mostly ASCII; the few GBK pairs here happen to be valid UTF-8 byte
// sequences, which must not make the file read back as UTF-8.
void fill_ascii_with(MemoryForm &form, const QList<QPair<FieldRef, QString>> &lookalikes)
{
    // Values such as v-num10 are pure ASCII, so only the look-alike texts decide how the loader
    // detects the file's encoding.
    for (const template_keys::KeyField &kf : template_keys::load_order())
        form.set_text(kf.field, QStringLiteral("v-%1").arg(kf.key));
    for (const auto &[field, text] : lookalikes)
        form.set_text(field, text);
}

} // namespace

class TestTemplateFile : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test_files::ScopedProgramDir> home;

    // Hidden files are listed too, so a dot-named temporary file left behind would be counted.
    // Name order keeps the list comparisons stable.
    QStringList bl_files() const { return QDir(paths::bl_dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private slots:
    void init()
    {
        // A new program folder per test means template_path always starts with no file and no BL
        // folder.
        home = std::make_unique<test_files::ScopedProgramDir>();
        QVERIFY(home->isValid());
    }

    void cleanup() { home.reset(); }

    void round_trip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("Chinese in every field") << 0;
        QTest::newRow("ASCII with GBK that looks like UTF-8") << 1;
        QTest::newRow("ASCII with one character that looks like Latin-1") << 2;
    }

    void round_trip()
    {
        QFETCH(int, kind);
        MemoryForm form;
        if (kind == 0)
            fill_chinese(form);
        else if (kind == 1)
            fill_ascii_with(form, {{{Field::Sex}, "女"}, {{Field::Post}, "职员"}, {{Field::Education}, "小学"}});
        else
            fill_ascii_with(form, {{{Field::Answer, 1}, "没"}}); // C3 BB, û in UTF-8

        QVERIFY(write_template(form));

        // Header, then key=value in the spelled-out order, each encoded and ended with CR LF. The
        // byte-exact comparison checks order, encoding and line ends at once.
        QByteArray expected = "[set]\r\n";
        for (const QString &key : written_key_order())
            expected += gbk::encode(key + u'=' + form.text(field_of(key))) + "\r\n";
        QCOMPARE(test_files::read(template_path(form)), expected);

        // Loading into an empty form shows every field round-trips, including the rows where GBK
        // bytes could be mistaken for UTF-8 or Latin-1.
        MemoryForm loaded;
        load_template(loaded, template_path(form));
        for (const FieldRef &f : all_fields())
            QCOMPARE(loaded.text(f), form.text(f));
    }

    void update_keeps_foreign_lines()
    {
        MemoryForm form;
        fill_chinese(form);
        QDir().mkpath(paths::bl_dir());
        const QByteArray before =
            "; kept\r\n[other]\r\nx=1\r\n[set]\r\nnum10=old\r\nforeign=keep\r\n\r\n[tail]\r\ny=2\r\n";
        QVERIFY(test_files::write(template_path(form), before));

        QVERIFY(write_template(form));

        // num10 is rewritten in place on its own line. Every other key, absent from the old [set],
        // is appended after the last existing line of that section (foreign=keep) and before the
        // blank line that precedes [tail].
        QByteArray added;
        for (const template_keys::KeyField &kf : template_keys::write_order()) {
            if (kf.key != "num10")
                added += gbk::encode(kf.key + u'=' + form.text(kf.field)) + "\r\n";
        }
        const QByteArray expected = "; kept\r\n[other]\r\nx=1\r\n[set]\r\n" + gbk::encode("num10=张三")
            + "\r\nforeign=keep\r\n" + added + "\r\n[tail]\r\ny=2\r\n";
        QCOMPARE(test_files::read(template_path(form)), expected);
    }

    void load_sets_every_field_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no file
        QTest::addColumn<QString>("name");
        // Section and key names match regardless of case, and blanks around a value are trimmed;
        // NUM10 =   张三   loads as 张三.
        QTest::newRow("only num10") << gbk::encode("[set]\r\nnum10=张三\r\n") << "张三";
        QTest::newRow("names in other case, blanks trimmed") << gbk::encode("[SET]\r\nNUM10 =   张三  \r\n") << "张三";
    }

    void load_sets_every_field()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        const QString path = home->filePath("t.ini");
        if (!file.isNull())
            QVERIFY(test_files::write(path, file));
        MemoryForm form;
        // The form is filled first, and after loading every field except Name must be empty: a
        // present [set] section sets every field, with keys the file lacks becoming blank.
        fill_chinese(form);

        QVERIFY(load_template(form, path));

        for (const FieldRef &f : all_fields())
            QCOMPARE(form.text(f), f.field == Field::Name ? name : QString());
    }

    // Set.ini opened by mistake must not blank the officer's form.
    void no_template_leaves_form_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no file
        QTest::newRow("no section set") << QByteArray("[other]\r\nnum10=x\r\n");
        QTest::newRow("Set.ini") << gbk::encode("[biaoti]\r\nbiaoti1=标题\r\n[fenye]\r\nhang1=x\r\n");
        QTest::newRow("empty file") << QByteArray("");
        QTest::newRow("no file") << QByteArray();
    }

    void no_template_leaves_form()
    {
        QFETCH(QByteArray, file);
        const QString path = home->filePath("t.ini");
        if (!file.isNull())
            QVERIFY(test_files::write(path, file));
        MemoryForm form;
        fill_chinese(form);
        MemoryForm before;
        fill_chinese(before);

        // A file without a [set] section, an empty file or a missing file makes load return false,
        // and every field keeps its text.
        QVERIFY(!load_template(form, path));

        for (const FieldRef &f : all_fields())
            QCOMPARE(form.text(f), before.text(f));
    }

    // Characters outside GBK are kept (GB18030), GBK ones keep their GBK
    // bytes, and lines the rewrite does not touch keep theirs, invalid
    // bytes included.
    void rare_characters_and_foreign_bytes()
    {
        MemoryForm form;
        fill_chinese(form);
        form.set_text({Field::Name}, QStringLiteral("王䶮"));
        form.set_text({Field::Address}, QStringLiteral("𠮷野家 한국 😀"));
        form.set_text({Field::Answer, 2}, QStringLiteral("答：张三"));
        QDir().mkpath(paths::bl_dir());
        // num24 is replaced by the rewrite, while the line with invalid bytes is not a form key
        // and must survive verbatim.
        const QByteArray foreign = "[set]\r\nnum24=old\r\nk\x81\xFF=\xFE\x80 bad\r\n";
        QVERIFY(test_files::write(template_path(form), foreign));

        QVERIFY(write_template(form));

        const QByteArray bytes = test_files::read(template_path(form));
        QVERIFY(bytes.contains("\r\nk\x81\xFF=\xFE\x80 bad\r\n"));
        // Answer slot 2 is stored under num26; slot 1 is stored under num24, as
        // same_values_same_file reads.
        QVERIFY(bytes.contains(gbk::encode(QStringLiteral("num26=答：张三\r\n"))));
        // No question mark anywhere in the file shows that no character was replaced by a
        // placeholder when encoding.
        QVERIFY(!bytes.contains('?'));
        MemoryForm back;
        QVERIFY(load_template(back, template_path(form)));
        QCOMPARE(back.text({Field::Name}), QStringLiteral("王䶮"));
        QCOMPARE(back.text({Field::Address}), QStringLiteral("𠮷野家 한국 😀"));
    }

    // A pasted line break in a one-line field becomes a blank; the template
    // keeps one line per key and the next save finds the same file.
    void line_breaks_in_one_line_fields()
    {
        MemoryForm form;
        fill_chinese(form);
        // A CR LF pair becomes two blanks, as the expected 派出所  二楼 shows.
        form.set_text({Field::Place}, QStringLiteral("派出所\r\n二楼"));
        // Written on one line, this text cannot start a new [set] section or override num10, which
        // the Name check below confirms.
        form.set_text({Field::Question, 3}, QStringLiteral("问：\n[set]\nnum10=假"));

        QVERIFY(write_template(form));

        const QList<QByteArray> lines = test_files::read(template_path(form)).split('\n');
        // 75 pieces: the header line, one line for each of the 73 keys, and the empty piece after
        // the final CR LF.
        QCOMPARE(lines.size(), 1 + 73 + 1); // header, keys, the empty rest after the last CR LF
        MemoryForm back;
        QVERIFY(load_template(back, template_path(form)));
        QCOMPARE(back.text({Field::Place}), QStringLiteral("派出所  二楼"));
        QCOMPARE(back.text({Field::Question, 3}), QStringLiteral("问： [set] num10=假"));
        QCOMPARE(back.text({Field::Name}), QStringLiteral("张三"));
    }

    // Another person's template differs only in letter case: never touched.
    void exact_case_of_template_names()
    {
        MemoryForm form;
        fill_chinese(form);
        // Name n differs from the other file's N only in case; a case-insensitive match would
        // overwrite that file.
        form.set_text({Field::Name}, "n");
        QDir().mkpath(paths::bl_dir());
        const QString other = paths::in_bl("2012.7.13-某某建筑公司-N.ini");
        const QByteArray others = gbk::encode("[set]\r\nnum10=N\r\n");
        QVERIFY(test_files::write(other, others));

        QVERIFY(write_template(form));

        QCOMPARE(test_files::read(other), others);
        QCOMPARE(profile::read_string(template_path(form), "set", "num10"), QStringLiteral("n"));
        MemoryForm back;
        // Loading with the extension in upper case fails, so template names are matched exactly.
        QVERIFY(!load_template(back, paths::in_bl("2012.7.13-某某建筑公司-n.INI")));
    }

    void refused_targets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only template") << "readonly";
        QTest::newRow("link out of BL") << "link-out";
        QTest::newRow("folder in its place") << "folder";
    }

    void refused_targets()
    {
        QFETCH(QString, kind);
        MemoryForm form;
        fill_chinese(form);
        QDir().mkpath(paths::bl_dir());
        const QString path = template_path(form);
        const QString outside = home->filePath("outside.ini");
        const QByteArray old = "[set]\r\nnum10=old\r\n";
        if (kind == "readonly") {
            QVERIFY(test_files::write(path, old));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (kind == "link-out") {
            QVERIFY(test_files::write(outside, old));
            QVERIFY(QFile::link(outside, path));
        } else {
            QVERIFY(QDir().mkpath(path));
        }

        // In every row the write must fail rather than replace the read-only file, follow the link
        // out of BL, or remove the folder.
        QVERIFY(!write_template(form));

        if (kind == "readonly")
            QCOMPARE(test_files::read(path), old);
        if (kind == "link-out") {
            QCOMPARE(test_files::read(outside), old);
            QVERIFY(QFileInfo(path).isSymLink());
        }
        // The folder row lists no files, because entryList with QDir::Files skips directories. The
        // other rows list only the original entry, so no temporary file is left.
        QCOMPARE(bl_files().size(), kind == "folder" ? 0 : 1); // no temporary file left
    }

    // A declined overwrite puts the template back as it was, or removes the
    // one that the save created.
    void snapshot_and_restore()
    {
        MemoryForm form;
        fill_chinese(form);
        // A snapshot taken before any template exists restores to no file, so a declined first
        // save removes the template it created.
        const TemplateSnapshot none = snapshot_template(form);
        QVERIFY(write_template(form));
        QVERIFY(restore_template(none).ok());
        QVERIFY(!QFile::exists(template_path(form)));

        QVERIFY(write_template(form));
        const QByteArray old = test_files::read(template_path(form));
        // The second snapshot holds the existing bytes, and restore brings them back after the
        // answer changed.
        const TemplateSnapshot kept = snapshot_template(form);
        form.set_text({Field::Answer, 1}, "答：新的");
        QVERIFY(write_template(form));
        QVERIFY(restore_template(kept).ok());
        QCOMPARE(test_files::read(template_path(form)), old);
    }

    void file_name_data()
    {
        QTest::addColumn<QStringList>("fields"); // year, month, day, work unit, name
        QTest::addColumn<QString>("base");
        auto row = [](const char *tag, QStringList fields, QString base) { QTest::newRow(tag) << fields << base; };
        // The base name is year.month.day-work unit-name with nothing normalised: month 07 and
        // month 7 give different names. An empty or device-like year gets a leading underscore;
        // slashes, Windows-reserved signs and control characters each become an underscore.
        row("as formed", {"2012", "7", "13", "W", "N"}, "2012.7.13-W-N");
        row("month 07 is another name", {"2012", "07", "13", "W", "N"}, "2012.07.13-W-N");
        row("Chinese and blanks kept", {"2012", "7", "13", " 某 公司 ", "张三"}, "2012.7.13- 某 公司 -张三");
        row("all empty", {"", "", "", "", ""}, "_..--");
        row("empty year is no hidden file", {"", "7", "13", "W", "N"}, "_.7.13-W-N");
        row("dots in the name", {"2012", "7", "13", "W", ".."}, "2012.7.13-W-..");
        row("slash would leave BL", {"2012", "7", "13", "../../etc", "N"}, "2012.7.13-.._.._etc-N");
        row("Windows separators and signs", {"2012", "7", "13", "A\\B:C*D?E", "\"F<G>H|I\""},
            "2012.7.13-A_B_C_D_E-_F_G_H_I_");
        row("control characters", {"2012", "7", "13", "W\tX\r\n", QString(QChar(0x1F)) + "N"}, "2012.7.13-W_X__-_N");
        row("Windows device name", {"con", "7", "13", "W", "N"}, "_con.7.13-W-N");
    }

    void file_name()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, base);
        MemoryForm form;
        const Field order[] = {Field::StartYear, Field::StartMonth, Field::StartDay, Field::WorkUnit, Field::Name};
        for (int i = 0; i < 5; ++i)
            form.set_text({order[i]}, fields[i]);

        QCOMPARE(transcript_base_name(form), base);
        QCOMPARE(document_path(form), paths::in_bl(base + ".doc"));
        // Writing one key is enough to create BL and the template. The checks that follow show
        // exactly one .ini with that base name, and nothing outside BL in the program folder.
        QVERIFY(write_template_key(form, "num1", form.text({Field::StartYear})));
        QCOMPARE(bl_files(), QStringList{base + ".ini"});
        QCOMPARE(QDir(home->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"BL"});
    }

    void same_values_same_file()
    {
        MemoryForm form;
        fill_chinese(form);
        QVERIFY(write_template(form));
        form.set_text({Field::Answer, 1}, "答：改过");
        // Changing an answer keeps the same file name, so the rewrite updates the single existing
        // file.
        QVERIFY(write_template(form));
        QCOMPARE(bl_files().size(), 1);
        QCOMPARE(profile::read_string(template_path(form), "set", "num24"), QStringLiteral("答：改过"));

        // A month of 07 instead of 7 is a different base name, so a second file appears and the
        // old one stays.
        form.set_text({Field::StartMonth}, "07");
        QVERIFY(write_template(form));
        QCOMPARE(bl_files(), (QStringList{"2012.07.13-某某建筑公司-张三.ini", "2012.7.13-某某建筑公司-张三.ini"}));
    }

    void case_notes_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("shown");  // in the field after the save
        QTest::addColumn<QString>("loaded"); // read back from the template
        // shown is the field after write_template, which replaces each CR LF with two blanks and a
        // lone CR or LF with one. loaded drops outer blanks, because loading trims values; the
        // 300-line row and the leading-break row show this.
        QTest::newRow("three lines") << "第一行\r\n第二行\r\n第三行"
                                     << "第一行  第二行  第三行"
                                     << "第一行  第二行  第三行";
        QTest::newRow("LF and lone CR") << "a\nb\rc"
                                        << "a b c"
                                        << "a b c";
        const QString many = QStringLiteral("行\r\n").repeated(300);
        QTest::newRow("more than 111 breaks")
            << many << QStringLiteral("行  ").repeated(300) << QStringLiteral("行  ").repeated(299) + "行";
        QTest::newRow("leading break lost on reading") << "\r\n备注"
                                                       << "  备注"
                                                       << "备注";
    }

    void case_notes()
    {
        QFETCH(QString, notes);
        QFETCH(QString, shown);
        QFETCH(QString, loaded);
        MemoryForm form;
        fill_chinese(form);
        form.set_text({Field::CaseNotes}, notes);

        QVERIFY(write_template(form));

        QCOMPARE(form.text({Field::CaseNotes}), shown);
        MemoryForm back;
        load_template(back, template_path(form));
        QCOMPARE(back.text({Field::CaseNotes}), loaded);
        // Answer 24 is compared to show that a long or multi-line case note did not break the
        // lines around it.
        QCOMPARE(back.text({Field::Answer, 24}), form.text({Field::Answer, 24})); // nothing after it broke
    }

    void failed_write_keeps_old_file_data()
    {
        QTest::addColumn<bool>("bl_is_file");
        // Two ways to fail: BL exists as a regular file, so the folder cannot be made; or the
        // file-size limit makes the rewrite fail as on a full disk.
        QTest::newRow("BL is a file") << true;
        QTest::newRow("disk full") << false;
    }

    void failed_write_keeps_old_file()
    {
        QFETCH(bool, bl_is_file);
        MemoryForm form;
        fill_chinese(form);
        QByteArray old;
        if (bl_is_file) {
            QVERIFY(test_files::write(paths::bl_dir(), "not a folder"));
        } else {
            QVERIFY(write_template(form));
            old = test_files::read(template_path(form));
        }

        bool written = true;
        {
            // Files may not grow past what is there: the next rewrite hits
            // the limit as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit saved{};
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit small = saved;
            // The limit is the old size plus 64 bytes. The 4096-character value needs far more, so
            // the rewrite must fail partway.
            small.rlim_cur = old.size() + 64;
            if (!bl_is_file)
                setrlimit(RLIMIT_FSIZE, &small);
            written = write_template_key(form, "beizu", QString(4096, u'x'));
            // The limit is restored before any check, so a failing check cannot leave it in force
            // for later tests.
            setrlimit(RLIMIT_FSIZE, &saved);
        }

        QVERIFY(!written);
        if (bl_is_file) {
            QCOMPARE(test_files::read(paths::bl_dir()), QByteArray("not a folder"));
        } else {
            QCOMPARE(test_files::read(template_path(form)), old);
            // One file in BL shows that the partial rewrite was not left beside the template.
            QCOMPARE(bl_files().size(), 1); // no temporary file left behind
        }
    }
};

QTEST_GUILESS_MAIN(TestTemplateFile)
#include "test_template_file.moc"
