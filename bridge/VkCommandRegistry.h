#pragma once
// What every program's registry of one-shot page commands offers the
// commands of this library: the reply to the page and the close request.
// Each program derives its own registry (with its own command names and
// further signals) from it; the derived singleton becomes the active one when
// it is made.

#include <QObject>
#include <QString>

class VkCommandRegistry : public QObject
{
    Q_OBJECT
public:
    // The program's registry, or null before it has been made.
    static VkCommandRegistry *active();

signals:
    void vk_sig_closeWindow();
    void vk_sig_sendToWeb(QString data, QString err, bool result, QString cid, int status);

protected:
    explicit VkCommandRegistry(QObject *parent = nullptr);
    ~VkCommandRegistry() override;
};
