#include "ui/info.h"

#include "ui/fonts.h"
#include "ui/infotexts.h"
#include "ui/twips.h"

#include <QPlainTextEdit>
#include <QTextOption>

namespace {
// The layout, in twips.
constexpr int clientWidth = 7830;
constexpr int clientHeight = 5715;
constexpr int textWidth = 7815;
constexpr int textHeight = 5655;
} // namespace

Info::Info(QWidget *parent)
    // Qt::Window keeps it a window of its own even if a parent is passed;
    // the default hints give the ordinary resizable frame with min/max.
    : QWidget(parent, Qt::Window), m_infotext(new QPlainTextEdit(this))
{
    // A screen reader names the window by its caption, as a person sees it.
    setObjectName(QStringLiteral("info"));
    setWindowTitle(QStringLiteral("Kurzinformation"));
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_DeleteOnClose);

    // The main window's font, but with the hinting the system prefers.
    QFont f = sansFont(9.75);
    f.setHintingPreference(QFont::PreferDefaultHinting);
    setFont(f);

    resize(px(clientWidth), px(clientHeight));

    // Plain text: as HTML the runs of blanks that end the paragraphs would
    // collapse. No layout, so resizing the window leaves the box as it is.
    m_infotext->setObjectName(QStringLiteral("infotext"));
    m_infotext->setGeometry(0, 0, px(textWidth), px(textHeight));
    m_infotext->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_infotext->setWordWrapMode(QTextOption::WordWrap);
    m_infotext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_infotext->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_infotext->setReadOnly(false);

    load();
}

void Info::load()
{
    m_infotext->setPlainText(helpText());
}
