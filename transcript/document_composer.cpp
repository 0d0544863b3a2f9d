#include "transcript/document_composer.h"

#include "office/word_processor_link.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "settings/set_ini.h"
#include "transcript/template_file.h"
#include "transcript/template_keys.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <utility>

namespace transcript {

namespace {

constexpr int first_page_lines = 8;
constexpr int page_lines = 20;
const QString crlf = QStringLiteral("\r\n");

// A 14-point line on the page holds about 33.6 em: 67.2 GBK bytes, a
// full-width character (two bytes) one em, a Latin one (one byte) half.
constexpr double line_bytes = 67.2;

// Lines a typed line takes on paper. Trailing blanks hang past the margin
// and never wrap.
int printed_lines(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == u' ')
        --end;
    const qsizetype bytes = gbk::byte_length(line.left(end));
    return std::max(1, static_cast<int>(std::ceil(static_cast<double>(bytes) / line_bytes)));
}

QString blanks(int n)
{
    return QString(n, u' ');
}

// Keeps the time line at one width whether month and day have one or two
// digits.
QString join_text(const QString &month, const QString &day)
{
    const int two_byte = (gbk::byte_length(month) == 2) + (gbk::byte_length(day) == 2);
    if (two_byte == 2)
        return QStringLiteral("分  至  ");
    if (two_byte == 1)
        return QStringLiteral("分   至  ");
    return QStringLiteral("分   至   ");
}

class Composer
{
public:
    // An empty template_file: nothing is written (rendering).
    Composer(TranscriptForm &form, office::WordProcessorLink &link, QString template_file)
        : form_(form), link_(link), template_file_(std::move(template_file))
    {}

    bool run()
    {
        prepare();
        heading();
        particulars();
        body();
        closing();
        return case_notes();
    }

private:
    QString text(Field field, int slot = 0) const { return form_.text({field, slot}); }

    void type(const QString &text)
    {
        link_.type_text(text);
        if (measure_lines_)
            measure(text);
    }

    // A particulars line that wraps takes room from the first page's body.
    void measure(const QString &text)
    {
        for (const QChar c : text) {
            if (c == u'\n') {
                page_capacity_ -= printed_lines(current_line_) - 1;
                current_line_.clear();
            } else if (c != u'\r') {
                current_line_ += c;
            }
        }
    }

    void type_underlined(const QString &text)
    {
        link_.set_underline(office::Underline::On);
        type(text);
        link_.set_underline(office::Underline::Off);
    }

    // The template keys follow template_keys::write_order(); each line takes
    // the next ones, so the composer and write_template() cannot drift apart.
    // They are gathered here and written in one replace at the end, so that
    // the template on disk is always a whole one, old or new.
    void write_next_keys(int count)
    {
        const QList<template_keys::KeyField> &order = template_keys::write_order();
        for (int i = 0; i < count && next_key_ < order.size(); ++i, ++next_key_) {
            const template_keys::KeyField &kf = order[next_key_];
            pending_keys_.append({kf.key, form_.text(kf.field)});
        }
    }

    void prepare()
    {
        if (!template_file_.isEmpty()) {
            QDir().mkpath(paths::bl_dir());
            const QString blank = paths::in_bl(QStringLiteral("Doc.doc"));
            office::WordProcessorLink::write_blank_document(blank);
            link_.open_document(blank);
        } else {
            // Rendering writes nothing into the program folder (it may be
            // read-only): the compiled-in blank document is used as it is.
            link_.open_blank_document();
        }
        // Set.ini [fenye] yema=1: "第 X 页 共 Y 页" in every page's header,
        // as fields; it lies within the header's room, so the body's lines
        // and pages stay as they are without it.
        if (settings::read_value(QStringLiteral("fenye"), QStringLiteral("yema")) == QLatin1String("1"))
            link_.set_page_header(QStringLiteral("第 %1 页 共 %2 页"));
        page_line_count_ = 0;
        page_capacity_ = first_page_lines;
    }

    void heading()
    {
        link_.set_paragraph_alignment(office::Alignment::Center);
        link_.set_font_size(22);
        link_.set_bold(office::Bold::On);
        type(QStringLiteral("公 安 询 问 笔 录\r\n\r\n"));
        link_.set_bold(office::Bold::Off);
        link_.set_font_size(14);
        link_.set_paragraph_alignment(office::Alignment::Left);
    }

    void particulars()
    {
        measure_lines_ = true;
        const QString two = blanks(2);

        type(QStringLiteral("笔录起至时间："));
        type_underlined(two + text(Field::StartYear));
        type(QStringLiteral("年"));
        type_underlined(two + text(Field::StartMonth));
        type(QStringLiteral("月"));
        type_underlined(two + text(Field::StartDay));
        type(QStringLiteral("日"));
        type_underlined(two + text(Field::StartHour));
        type(QStringLiteral("时"));
        type_underlined(two + text(Field::StartMinute));
        type(join_text(text(Field::StartMonth), text(Field::StartDay)));
        type_underlined(two + text(Field::EndHour));
        type(QStringLiteral("时"));
        type_underlined(two + text(Field::EndMinute));
        type(QStringLiteral("分\r\n"));
        write_next_keys(7);

        type(QStringLiteral("笔录地点："));
        type_underlined(text(Field::Place) + text(Field::PlaceList) + blanks(33) + crlf);
        write_next_keys(2);

        type(QStringLiteral("被询问人姓名："));
        type_underlined(u' ' + text(Field::Name) + u' ');
        type(QStringLiteral(" 性别："));
        type_underlined(u' ' + text(Field::Sex) + u' ');
        type(QStringLiteral(" 户籍所在地："));
        type_underlined(text(Field::Household) + text(Field::HouseholdList) + blanks(12) + crlf);
        write_next_keys(4);

        type(QStringLiteral("身份证件种类："));
        type_underlined(u' ' + text(Field::IdKind) + u' ');
        type(QStringLiteral(" 号码："));
        type_underlined(text(Field::IdNumber));
        type(QStringLiteral("  年龄："));
        type_underlined(text(Field::Age) + blanks(22) + crlf);
        write_next_keys(3);

        type(QStringLiteral("工作单位："));
        type_underlined(text(Field::WorkUnit));
        type(QStringLiteral("   职务："));
        type_underlined(text(Field::Post));
        type(QStringLiteral("   文化程度："));
        type_underlined(text(Field::Education) + blanks(27) + crlf);
        write_next_keys(3);

        type(QStringLiteral("电话："));
        type_underlined(text(Field::Telephone));
        type(QStringLiteral("   住址："));
        type_underlined(text(Field::Address) + blanks(80) + crlf);
        write_next_keys(2);

        type(QStringLiteral("询问人姓名："));
        type_underlined(two + text(Field::Inquirer) + two);
        type(QStringLiteral(" 其他参加人："));
        type_underlined(two + text(Field::OtherParticipant) + two);
        type(QStringLiteral(" 记录人："));
        type_underlined(two + text(Field::Recorder) + blanks(17) + crlf + crlf);
        write_next_keys(3);
        measure_lines_ = false;
    }

    // Read each time a footer is typed, as the site may edit Set.ini.
    void footer_lines(bool break_after_second)
    {
        type(blanks(2) + settings::read_value(QStringLiteral("fenye"), QStringLiteral("hang1")) + crlf);
        type(blanks(2) + settings::read_value(QStringLiteral("fenye"), QStringLiteral("hang2"))
             + (break_after_second ? crlf : QString()));
    }

    // A footer closes its page: the next slot starts a new one even when the
    // page would have room for one more line.
    void page_footer(int slot, bool break_after_second)
    {
        link_.set_underline(office::Underline::Off);
        footer_lines(break_after_second);
        if (questions_after(slot))
            link_.type_text(QStringLiteral("\f"));
        link_.set_underline(office::Underline::On);
        page_line_count_ = 0;
        page_capacity_ = page_lines;
    }

    // The footer's second line breaks unless the transcript ends with it: a
    // full last page (slot 24) never breaks, the first page's footer and the
    // one after slots 21 to 23 always do, the others when a later slot holds
    // anything.
    bool break_after_footer(int slot) const
    {
        if (slot == settings::slot_count)
            return false;
        if ((slot >= 4 && slot <= 6) || slot >= 21)
            return true;
        return !slots_after_empty(slot);
    }

    void ruled_lines(int count)
    {
        const QString ruled = blanks(69) + crlf;
        for (int i = 0; i < count; ++i)
            type(ruled);
    }

    bool questions_after(int slot) const
    {
        for (int k = slot + 1; k <= settings::slot_count; ++k) {
            if (!text(Field::Question, k).isEmpty())
                return true;
        }
        return false;
    }

    bool slots_after_empty(int slot) const
    {
        for (int k = slot + 1; k <= settings::slot_count; ++k) {
            if (!text(Field::Question, k).isEmpty() || !text(Field::Answer, k).isEmpty())
                return false;
        }
        return true;
    }

    // Each page holds a fixed number of body lines counted as printed, so
    // that every page ends with its footer: a slot goes onto the page only
    // when both its lines fit, otherwise the page is ruled to its end and
    // closed first; a footer follows the slot that fills the page.
    void body()
    {
        type(QStringLiteral("笔 录 内 容：\r\n"));
        link_.set_underline(office::Underline::On);

        const QString padding = blanks(66) + crlf;
        for (int k = 1; k <= settings::slot_count; ++k) {
            write_next_keys(2);
            const QString question = text(Field::Question, k);
            if (question.isEmpty())
                continue;
            const QString answer = text(Field::Answer, k);
            const int lines = printed_lines(question) + printed_lines(answer);
            const bool fresh_page = page_line_count_ == 0 && page_capacity_ == page_lines;
            if (page_line_count_ + lines > page_capacity_ && !fresh_page) {
                ruled_lines(page_capacity_ - page_line_count_);
                page_footer(k - 1, true);
            }
            page_line_count_ += lines;
            type(question + padding);
            type(answer + padding);
            if (page_line_count_ >= page_capacity_)
                page_footer(k, break_after_footer(k));
        }
    }

    void closing()
    {
        if (page_line_count_ == 0)
            return;
        link_.set_underline(office::Underline::On);
        ruled_lines(page_capacity_ - page_line_count_);
        link_.set_underline(office::Underline::Off);
        footer_lines(false);
    }

    bool case_notes()
    {
        if (template_file_.isEmpty())
            return true;
        write_next_keys(1);
        pending_keys_.last().second = take_case_notes(form_);
        return write_template_keys(template_file_, pending_keys_).ok();
    }

    TranscriptForm &form_;
    office::WordProcessorLink &link_;
    const QString template_file_;
    int page_line_count_ = 0;
    int page_capacity_ = first_page_lines;
    bool measure_lines_ = false;
    QString current_line_;
    qsizetype next_key_ = 0;
    KeyValues pending_keys_;
};

} // namespace

bool compose_transcript(TranscriptForm &form, office::WordProcessorLink &link, TemplateWrites writes)
{
    return Composer(form, link, writes == TemplateWrites::Write ? template_path(form) : QString()).run();
}

bool compose_transcript(TranscriptForm &form, office::WordProcessorLink &link, const QString &template_file)
{
    return Composer(form, link, template_file).run();
}

} // namespace transcript
