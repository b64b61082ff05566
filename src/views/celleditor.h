#pragma once
// CellEditor: the in-place editor of a cell. It makes the control a column calls for (text box,
// typing list, fixed list, date picker), reads the value back, and decides what a click on a
// cell does: open the editor, open a link, choose a picture or document, or hand the click back
// so the host opens its record editor.
#include "bom/editorchoice.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace kestrum {

class CellEditor {
public:
    // The control over a cell, filled with its text and ready for the focus. Its objectName
    // names its kind: "textEditor", "typingListEditor", "fixedListEditor" or "dateEditor".
    static QWidget* createControl(QWidget* parent, const QString& table, const QString& column, const QString& text);
    static void setValue(QWidget* control, const QString& text);
    // The text the control delivers: typed text, the list's text, or the date as a stamp.
    static QString collectValue(const QWidget* control);
    static EditorKind kindOf(const QWidget* control);

    // What a click on a cell asks of its host.
    struct Click {
        enum Action { Decline, Nothing, Edit, Commit } action = Nothing;
        QString value;  // Commit: the new text
    };
    struct CellAt {
        QString table;
        QString column;
        qint64 rowId = 0;
        bool readOnly = false;
        QString text;  // the cell's stored text
        QRect cell;
        QPoint point;
    };
    static Click onCellClick(QWidget* host, const CellAt& at);
    // The square at the right end of a cell where the link icon sits.
    static QRect iconSquare(const QRect& cell);

    // Choose a picture and copy it into the pictures folder; the new cell text, or nothing when
    // cancelled or when the copy failed (reported).
    static std::optional<QString> pickPicture(const QString& current);
    // Copies a chosen file into the folder under its own name. A different file already there
    // under that name is kept: the copy takes a free name beside it. Choosing the folder's own
    // file changes nothing. The file name used, or nothing when the copy failed.
    static std::optional<QString> copyInto(const QString& file, const QString& folder);
    // Opens the target of a link cell: mail and web addresses (http, https, mailto only) and
    // pictures inside the pictures folder. False when refused or nothing to open.
    static bool openLink(int linkKind, const QString& text);
};

} // namespace kestrum
