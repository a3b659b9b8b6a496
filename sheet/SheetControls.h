#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

// A label: plain text at its natural size, neither editable nor selectable.
QLabel *make_label(const QString &text);
// A menu item's represented object: "true"/"yes" and "false"/"no" (any case) become booleans.
QVariant menu_item_object(const QVariant &obj);
// Whether a menu item's represented object stands for a resource's value.
bool same_menu_value(const QVariant &item, const QVariant &value);
// The path with the home folder written "~".
QString abbreviate_home(const QString &path);
// Where the open panel of a chooser starts: the field's text as it is (a "~" is not expanded), else the
// home folder, or its "Pictures" folder when choosing folders.
QString chooser_start_location(const QString &fieldText, bool dirs_p);
// A chooser's path in its field: whole where it can be typed (its end in view), else shortened at its
// head with an ellipsis; shown_path() gives it back whole.
void show_path(QLineEdit *field, const QString &path);
QString shown_path(const QLineEdit *field);
// What the open panel of a picture chooser offers: every picture format this system reads, then any file.
QStringList picture_name_filters();

// Two arrow buttons that step a value between a minimum and a maximum (no wrapping, auto-repeat).
class Stepper : public QWidget {
public:
    Stepper(double minimum, double maximum, double increment, QWidget *parent = nullptr);
    double value() const { return m_value; }
    void setValue(double v);
    double increment() const { return m_increment; }
    void stepBy(int steps);
    QSize sizeHint() const override { return {19, 27}; }
    // Called after a step changed the value.
    std::function<void(double)> onStep;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    double m_min, m_max, m_increment, m_value;
    QToolButton *m_up, *m_down;
};
