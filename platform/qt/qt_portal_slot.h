// The receiver of the desktop portal's Response signal: D-Bus signals reach
// only slots that a meta object names.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QVariantMap>

namespace prt::qtk {

class PortalSlot final : public QObject {
    Q_OBJECT
public:
    explicit PortalSlot(QEventLoop& loop) : loop_(loop) {}
    bool answered = false;
    uint code = 2;
    QVariantMap results;

public slots:
    void response(uint answer, const QVariantMap& values) {
        code = answer;
        results = values;
        answered = true;
        loop_.quit();
    }

private:
    QEventLoop& loop_;
};

}  // namespace prt::qtk
