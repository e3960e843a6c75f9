#include "LiveListDialog.h"

#include "StyledMessageBox.h"

LiveListDialog::LiveListDialog(QWidget *parent) : QDialog(parent) {}

void LiveListDialog::enterRoomResult(bool index, QString message)
{
    if (index)
        accept();
    else
        StyledMessageBox::showMessage(tr("Error"), message, 2, tr("  OK  "));
}

void LiveListDialog::on_pushButton_close_clicked() { reject(); }

void LiveListDialog::onMoved(int x, int y) { move(pos() + QPoint(x, y)); }
