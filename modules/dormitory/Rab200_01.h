// TRab200_01Form: the housing query. Every move-in and check-out of one
// room, chosen by dormitory code and room code, with the room's size and
// occupancy; read-only, printed and exported by the base.
#pragma once

#include "RabForms.h"

#include "corekit/ui/Bas200_Grid.h"

class QToolButton;

class TRab200_01Form : public TBas200_03Form
{
    Q_OBJECT

public:
    explicit TRab200_01Form(QWidget *parent = nullptr);
    ~TRab200_01Form() override;

    QLabel *lblDorm;
    QLineEdit *Edit1;              // dormitory code
    QToolButton *SpeedButton2;
    QLabel *lblRoom;
    QLineEdit *Edit2;              // room code
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton1;     // runs the query
    rab::RoomChooser Rooms;

    void SetInterface() override;
    void RefreshEvent() override;

    void SpeedButton1Click();
};
