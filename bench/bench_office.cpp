// Saving a fully filled transcript as .doc through the word-processor link,
// against a bare soffice conversion of the same flat ODT.
//
//   bench_office [runs] [keep-dir]
//
// Prints the median of warm runs of each, their ratio, the parts of a save,
// and the first conversion with a fresh LibreOffice profile.

#include "paths.h"
#include "word_processor_link.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

void u(WordProcessorLink &link, const QString &text)
{
    link.set_underline(1);
    link.type_text(text);
    link.set_underline(0);
}

void footer(WordProcessorLink &link, bool break_after)
{
    link.set_underline(0);
    link.type_text(QStringLiteral("  被询问人签名：            年    月    日\r\n"));
    link.type_text(QStringLiteral("  询问人签名：              记录人签名：") +
                   (break_after ? QStringLiteral("\r\n") : QString()));
    link.set_underline(1);
}

// The run sequence of a transcript with every particular and all 24 slots
// filled: heading, seven particulars lines, body heading, 24 question and
// answer lines padded with 66 blanks, a footer after slots 4, 14 and 24.
void compose(WordProcessorLink &link, const QString &blank)
{
    WordProcessorLink::write_blank_document(blank);
    link.create_application();
    link.attach_documents();
    link.open_document(blank);
    link.set_application_visible(false);

    link.set_paragraph_alignment(1);
    link.set_font_size(22);
    link.set_bold(1);
    link.type_text(QStringLiteral("公 安 询 问 笔 录\r\n\r\n"));
    link.set_bold(0);
    link.set_font_size(14);
    link.set_paragraph_alignment(0);

    link.type_text(QStringLiteral("笔录起至时间："));
    u(link, QStringLiteral("  2024"));
    link.type_text(QStringLiteral("年"));
    u(link, QStringLiteral("  07"));
    link.type_text(QStringLiteral("月"));
    u(link, QStringLiteral("  13"));
    link.type_text(QStringLiteral("日"));
    u(link, QStringLiteral("  09"));
    link.type_text(QStringLiteral("时"));
    u(link, QStringLiteral("  30"));
    link.type_text(QStringLiteral("分  至  "));
    u(link, QStringLiteral("  11"));
    link.type_text(QStringLiteral("时"));
    u(link, QStringLiteral("  45"));
    link.type_text(QStringLiteral("分\r\n"));

    link.type_text(QStringLiteral("笔录地点："));
    u(link, QStringLiteral("市劳动保障监察支队") + QStringLiteral("二楼询问室") + blanks(33) + QStringLiteral("\r\n"));
    link.type_text(QStringLiteral("被询问人姓名："));
    u(link, QStringLiteral(" 张三 "));
    link.type_text(QStringLiteral(" 性别："));
    u(link, QStringLiteral(" 男 "));
    link.type_text(QStringLiteral(" 户籍所在地："));
    u(link, QStringLiteral("河南省") + QStringLiteral("信阳市") + blanks(12) + QStringLiteral("\r\n"));
    link.type_text(QStringLiteral("身份证件种类："));
    u(link, QStringLiteral(" 居民身份证 "));
    link.type_text(QStringLiteral(" 号码："));
    u(link, QStringLiteral("411500198001011234"));
    link.type_text(QStringLiteral("  年龄："));
    u(link, QStringLiteral("44") + blanks(22) + QStringLiteral("\r\n"));
    link.type_text(QStringLiteral("工作单位："));
    u(link, QStringLiteral("某某建筑工程有限公司"));
    link.type_text(QStringLiteral("   职务："));
    u(link, QStringLiteral("项目经理"));
    link.type_text(QStringLiteral("   文化程度："));
    u(link, QStringLiteral("大专") + blanks(27) + QStringLiteral("\r\n"));
    link.type_text(QStringLiteral("电话："));
    u(link, QStringLiteral("13800138000"));
    link.type_text(QStringLiteral("   住址："));
    u(link, QStringLiteral("某市某区某路1号") + blanks(80) + QStringLiteral("\r\n"));
    link.type_text(QStringLiteral("询问人姓名："));
    u(link, QStringLiteral("  李四  "));
    link.type_text(QStringLiteral(" 其他参加人："));
    u(link, QStringLiteral("  王五  "));
    link.type_text(QStringLiteral(" 记录人："));
    u(link, QStringLiteral("  赵六") + blanks(17) + QStringLiteral("\r\n\r\n"));

    link.set_underline(0);
    link.type_text(QStringLiteral("笔 录 内 容：\r\n"));
    link.set_underline(1);
    int page_line_count = 0;
    for (int k = 1; k <= 24; ++k) {
        page_line_count += 2;
        link.type_text(QStringLiteral("问：第%1个问题，你把当时的情况详细说一下？").arg(k) + blanks(66) + QStringLiteral("\r\n"));
        link.type_text(QStringLiteral("答：我于二〇二四年七月在该公司工作，工资没有按时发放。") + blanks(66) +
                       QStringLiteral("\r\n"));
        if ((k == 4 && page_line_count == 8) || (k == 14 && page_line_count == 20)) {
            footer(link, true);
            page_line_count = 0;
        }
    }
    footer(link, false); // slot 24 closes a full page: no ruled lines
}

QString profile_url(const QString &dir)
{
    return QUrl::fromLocalFile(dir).toString(QUrl::FullyEncoded);
}

// The conversion as one would type it, with the same private profile.
bool bare_convert(const QString &soffice, const QString &profile_dir, const QString &fodt, const QString &out_dir)
{
    QProcess p;
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                      QStringLiteral("-env:UserInstallation=") + profile_url(profile_dir),
                      QStringLiteral("--convert-to"), QStringLiteral("doc:MS Word 97"), QStringLiteral("--outdir"),
                      out_dir, fodt});
    return p.waitForFinished(120000) && p.exitCode() == 0 && QFile::exists(out_dir + QStringLiteral("/transcript.doc"));
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString keep = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    const QString soffice = WordProcessorLink::locate();
    if (soffice.isEmpty()) {
        std::printf("LibreOffice not found\n");
        return 1;
    }
    QTemporaryDir tmp;
    const QString blank = tmp.filePath(QStringLiteral("Doc.doc"));
    const QString doc = tmp.filePath(QStringLiteral("transcript.doc"));
    const QString link_profile = paths::cache_dir() + QStringLiteral("/lo-profile");

    // The same flat ODT for the bare conversion.
    WordProcessorLink probe;
    compose(probe, blank);
    TypedRun end;
    end.font_size = 14;
    end.alignment = 0;
    end.underline = true;
    QElapsedTimer t;
    t.start();
    const QByteArray fodt_bytes = WordProcessorLink::flat_odt(probe.typed(), end);
    const double fodt_ms = t.nsecsElapsed() / 1e6;
    const QString fodt = tmp.filePath(QStringLiteral("transcript.fodt"));
    {
        QFile f(fodt);
        if (!f.open(QIODevice::WriteOnly) || f.write(fodt_bytes) != fodt_bytes.size())
            return 1;
    }

    // First conversion on a fresh profile (a new user, or a cleared cache).
    const QString fresh = tmp.filePath(QStringLiteral("fresh-profile"));
    t.restart();
    const bool fresh_ok = bare_convert(soffice, fresh, fodt, tmp.filePath(QStringLiteral("fresh-out")));
    const double fresh_ms = t.elapsed();

    QList<double> save_ms, bare_ms, compose_ms;
    for (int i = 0; i <= runs; ++i) { // run 0 warms both up and is not counted
        QFile::remove(doc);
        t.restart();
        WordProcessorLink link;
        compose(link, blank);
        const double typed = t.nsecsElapsed() / 1e6;
        const bool saved = link.save_document_as(doc);
        const double s = t.nsecsElapsed() / 1e6;
        link.close_document();
        link.quit_application();

        const QString out = tmp.filePath(QStringLiteral("bare-out"));
        QDir(out).removeRecursively();
        t.restart();
        const bool bare = bare_convert(soffice, link_profile, fodt, out);
        const double b = t.nsecsElapsed() / 1e6;
        if (!saved || !bare) {
            std::printf("run %d failed: save %d, bare %d\n", i, saved, bare);
            return 1;
        }
        if (i == 0)
            continue;
        save_ms << s;
        bare_ms << b;
        compose_ms << typed;
    }

    const double save = median(save_ms), bare = median(bare_ms);
    std::printf("transcript: %lld typed runs, flat ODT %lld bytes, .doc %lld bytes\n",
                static_cast<long long>(probe.typed().size()), static_cast<long long>(fodt_bytes.size()),
                static_cast<long long>(QFileInfo(doc).size()));
    std::printf("fresh-profile first conversion: %.0f ms%s\n", fresh_ms, fresh_ok ? "" : " (FAILED)");
    std::printf("save_document_as (compose + save), median of %d: %.0f ms\n", runs, save);
    std::printf("  of which composing the runs: %.2f ms, flat ODT: %.2f ms\n", median(compose_ms), fodt_ms);
    std::printf("bare soffice --convert-to doc, median of %d: %.0f ms\n", runs, bare);
    std::printf("ratio save / bare: %.2f\n", bare > 0 ? save / bare : 0.0);

    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::remove(keep + QStringLiteral("/transcript.doc"));
        QFile::remove(keep + QStringLiteral("/transcript.fodt"));
        QFile::copy(doc, keep + QStringLiteral("/transcript.doc"));
        QFile::copy(fodt, keep + QStringLiteral("/transcript.fodt"));
    }
    return 0;
}
