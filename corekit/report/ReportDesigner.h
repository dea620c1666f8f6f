// The report designer: the bands and objects of a report's template on a
// page, a list of them, and the properties of the selected one (text,
// field, aggregate, position, size, font, alignment, frame; band position,
// height, group expression, detail level). Objects move with the mouse and
// change band when dropped on another. Save writes the template to the
// report's file (asking for one when it has none) and hands it to the report.
#pragma once

#include "corekit/report/ReportTemplate.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;

namespace ck {

class Report;

class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    explicit ReportDesigner(Report *report, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    // The template being edited (a copy until saved).
    const ReportTemplate &editedTemplate() const { return m_t; }
    bool isModified() const { return m_modified; }
    bool wasSaved() const { return m_saved; }

    // Selects a band (objectIndex -1) or an object and shows its properties.
    void select(int bandIndex, int objectIndex = -1);
    // Selects the named object; false when none.
    bool selectObject(const QString &name);
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }

    void addBand(BandKind kind);
    void addObject(ObjectKind kind);
    void deleteSelected();
    // Writes the template; false when no file was chosen or writing failed.
    bool save();

    QGraphicsScene *scene() const { return m_scene; }

protected:
    void reject() override;

private:
    friend class DesignItem;
    void buildUi();
    void rebuild();
    void loadProperties();
    void applyProperties();
    void objectMoved(int bandIndex, int objectIndex, QPointF pagePos);
    void markModified();
    ReportObject *currentObject();
    ReportBand *currentBand();

    Report *m_report;
    ReportTemplate m_t;
    int m_band = -1;
    int m_object = -1;
    bool m_loading = false;
    bool m_modified = false;
    bool m_saved = false;
    bool m_rebuildQueued = false;

    QTreeWidget *m_tree = nullptr;
    QGraphicsScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    QStackedWidget *m_pages = nullptr;
    // object properties
    QLineEdit *m_name = nullptr, *m_text = nullptr, *m_format = nullptr;
    QComboBox *m_field = nullptr, *m_function = nullptr, *m_align = nullptr, *m_fontFamily = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr, *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr, *m_frame = nullptr,
              *m_wrap = nullptr, *m_stretch = nullptr;
    QPushButton *m_picture = nullptr;
    // band properties
    QDoubleSpinBox *m_bandTop = nullptr, *m_bandHeight = nullptr;
    QLineEdit *m_condition = nullptr;
    QSpinBox *m_level = nullptr;
};

} // namespace ck
