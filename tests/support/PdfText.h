#pragma once
// What a printed PDF shows, read back with poppler's `pdftotext -bbox`: the
// page size and every word with its box, in points, and with the size of the
// font the PDF prints it in (from `pdftohtml -xml`). The box runs from the
// font's ascent to its descent, which differs from font to font; the size is
// what a reader sees.

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace PdfText {

struct Word {
    QString text;
    QRectF box;
    double fontSize = 0;   // in points; 0 when the PDF's text runs do not hold the word
};

struct Page {
    QSizeF size;
    QList<Word> words;
};

namespace detail {

inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished(30000)) << program.toStdString() << " (poppler-utils) runs";
    return QString::fromUtf8(tool.readAllStandardOutput());
}

struct Run {
    QRectF box;
    QString text;
    double fontSize;
};

// The text runs of page 1 with their font sizes, one point a unit.
inline QList<Run> runs(const QString& pdf)
{
    const QString xml = runTool(QStringLiteral("pdftohtml"),
                                {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), QStringLiteral("-q"),
                                 QStringLiteral("-zoom"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("1"),
                                 QStringLiteral("-l"), QStringLiteral("1"), pdf});
    std::map<QString, double> sizes;
    const QRegularExpression fontTag(QStringLiteral(R"re(<fontspec id="(\w+)" size="([\d.]+)")re"));
    for (auto it = fontTag.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        sizes[m.captured(1)] = m.captured(2).toDouble();
    }
    QList<Run> out;
    const QRegularExpression textTag(QStringLiteral(
        R"re(<text top="(-?[\d.]+)" left="(-?[\d.]+)" width="([\d.]+)" height="([\d.]+)" font="(\w+)">(.*)</text>)re"));
    const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    for (auto it = textTag.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        const QRectF box(m.captured(2).toDouble(), m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(6);
        text.remove(markup);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        out.push_back({box, text, sizes.count(m.captured(5)) ? sizes[m.captured(5)] : 0});
    }
    return out;
}

} // namespace detail

// The first page of `pdf`.
inline Page read(const QString& pdf)
{
    const QString html = detail::runTool(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), pdf, QStringLiteral("-")});
    Page page;
    const QRegularExpression pageTag(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    if (const auto m = pageTag.match(html); m.hasMatch())
        page.size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    const QRegularExpression wordTag(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QList<detail::Run> runs = detail::runs(pdf);
    for (auto it = wordTag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        Word word{m.captured(5), QRectF(topLeft, bottomRight)};
        // The run that holds the word where the word is printed gives its size;
        // an upright word comes in pieces, each a run of its own.
        const auto holds = [&word](const detail::Run& run) { return run.text.contains(word.text); };
        const auto piece = [&word](const detail::Run& run) { return !run.text.isEmpty() && word.text.contains(run.text); };
        for (const auto& matches : {std::function<bool(const detail::Run&)>(holds), std::function<bool(const detail::Run&)>(piece)}) {
            for (const detail::Run& run : runs) {
                if (word.fontSize == 0 && matches(run) && run.box.adjusted(-2, -2, 2, 2).intersects(word.box))
                    word.fontSize = run.fontSize;
            }
        }
        page.words.push_back(word);
    }
    return page;
}

inline QStringList texts(const QList<Word>& words)
{
    QStringList out;
    for (const Word& w : words)
        out << w.text;
    return out;
}

// The words of `page` line by line, top down: words whose tops round to the
// same point share a line.
inline QList<QList<Word>> lines(const Page& page)
{
    std::map<long, QList<Word>> byTop;
    for (const Word& w : page.words)
        byTop[std::lround(w.box.top())].push_back(w);
    QList<QList<Word>> out;
    for (const auto& [top, words] : byTop)
        out.push_back(words);
    return out;
}

// A printed graph a user can read: the `expected` words (titles, legend
// names) are there, every word sits on the page at a sane size, and the
// plot fills the page, its time labels running across it and its Y tick
// labels down it.
inline void expectReadableGraph(const Page& page, const QStringList& expected)
{
    const QStringList words = texts(page.words);
    for (const QString& w : expected)
        EXPECT_TRUE(words.contains(w)) << w.toStdString() << " in " << words.join(' ').toStdString();

    QList<Word> timeLabels;
    double lowestTick = page.size.height();
    double highestTick = 0;
    const QRegularExpression time(QStringLiteral(R"(^\d{1,2}:\d\d:\d\d$)"));
    for (const Word& w : page.words) {
        // Judged by the size the PDF prints it in, whatever the font's ascent and descent.
        EXPECT_GT(w.fontSize, 0) << w.text.toStdString() << " has a font size, at " << w.box.left() << "," << w.box.top();
        EXPECT_LT(w.fontSize, 24) << w.text.toStdString() << " is printed at a sane size";
        EXPECT_TRUE(QRectF(QPointF(0, 0), page.size).contains(w.box)) << w.text.toStdString() << " on the page";
        if (time.match(w.text).hasMatch())
            timeLabels << w;
        bool number = false;
        w.text.toDouble(&number);
        if (number && w.box.left() < page.size.width() / 4) {
            lowestTick = std::min(lowestTick, w.box.top());
            highestTick = std::max(highestTick, w.box.bottom());
        }
    }
    ASSERT_GE(timeLabels.size(), 3) << words.join(' ').toStdString();
    double left = page.size.width(), right = 0;
    for (const Word& w : timeLabels) {
        left = std::min(left, w.box.left());
        right = std::max(right, w.box.right());
    }
    EXPECT_GT(right - left, page.size.width() * 0.6);
    EXPECT_GT(highestTick - lowestTick, page.size.height() * 0.6);
}

} // namespace PdfText
