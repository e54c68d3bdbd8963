#pragma once

#include <QString>

class QLabel;
class QTreeView;
class QWidget;

// Pieces every module frame builds the same way.

// A label with white text.
QLabel* MakeWhiteLabel(const QString& caption, QWidget* parent, const QString& name = QString());
// The frame's heading "Label1": bold, 27 pixels (design), at 12, 12 inside its strip.
QLabel* MakeFrameHeading(const QString& caption, QWidget* strip);
// A read-only report list: whole-row single selection, no border, no tree decoration.
QTreeView* MakeReportList(const QString& name, QWidget* parent);
