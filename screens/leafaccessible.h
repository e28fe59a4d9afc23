#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

// An accessible object with no object and no children of its own, that lives on a widget:
// it belongs to that widget's window and is hidden with it. What it says, where it lies and
// what it is are its own.
class LeafAccessible : public QAccessibleInterface
{
public:
    explicit LeafAccessible(QWidget *place);

    bool isValid() const override { return !m_place.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;

    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::State state() const override;

protected:
    QWidget *place() const { return m_place; }

private:
    QPointer<QWidget> m_place;
};
