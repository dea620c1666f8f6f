// A code box: a master record is chosen by typing its code, or with the
// picker button beside the box (F4 in the box clicks it), which opens the
// record picker over a lookup query the form owns; on OK the box shows the
// chosen row's code.
#pragma once

#include "corekit/ui/BrowseGrid.h"

#include <QtWidgets/QWidget>

class QLineEdit;
class QToolButton;

namespace ck {

class DataSet;

class CodeBox : public QWidget
{
    Q_OBJECT

public:
    explicit CodeBox(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QToolButton *button() const { return m_button; }

    // The picker's rows (opened when closed), the field that is the code,
    // and the columns it shows (empty: every visible field).
    void setLookup(DataSet *lookup, const QString &codeField, const QList<GridColumn> &columns = {});
    QString code() const;
    void setCode(const QString &code);
    void setMaxLength(int length);

    // Opens the picker; true (and the code in the box) on OK.
    bool pick();

Q_SIGNALS:
    void picked();
    // The box lost the focus to another control of the form.
    void left();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
    DataSet *m_lookup = nullptr;
    QString m_codeField;
    QList<GridColumn> m_columns;
};

} // namespace ck
