#include "ui/ShadowCaster.h"

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace nuvek {

// Paints the shadows of a widget's direct children between the widget's own painting and its
// children's: it takes the paint event, lets the widget paint, then adds the shadows.
class ShadowLayer final : public QObject {
  public:
    explicit ShadowLayer(QWidget* host) : QObject(host), host_(host) {
        setObjectName(name());
        host->installEventFilter(this);
    }

    static void ensure(QWidget* host) {
        if (host && !host->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly)) {
            new ShadowLayer(host);
        }
    }

  protected:
    static QString name() { return QStringLiteral("nuvekShadowLayer"); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != host_ || event->type() != QEvent::Paint || painting_) {
            return QObject::eventFilter(watched, event);
        }
        painting_ = true;
        static_cast<QObject*>(host_)->event(event);  // the host's own painting first
        painting_ = false;
        // A long list paints only the part in view: the shadows of the others stay unpainted.
        const QRegion& dirty = static_cast<QPaintEvent*>(event)->region();
        QPainter painter(host_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (QObject* child : host_->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || !widget->isVisible() || widget->isWindow()) continue;
            auto* caster = dynamic_cast<ShadowCaster*>(widget);
            if (caster && dirty.intersects(caster->area())) caster->paintShadow(painter);
        }
        return true;
    }

  private:
    QWidget* host_;
    bool painting_ = false;
};

// Follows the caster's widget: a new parent gets a shadow layer, and moves, resizes, showing
// and hiding repaint the shadow's area.
class ShadowCasterWatcher final : public QObject {
  public:
    explicit ShadowCasterWatcher(ShadowCaster& caster) : caster_(caster) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ParentChange:
                caster_.attachToParent();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                caster_.shadowChanged();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    ShadowCaster& caster_;
};

ShadowCaster::ShadowCaster(QWidget* self)
    : self_(self), watcher_(std::make_unique<ShadowCasterWatcher>(*this)) {
    self_->installEventFilter(watcher_.get());
    attachToParent();
}

ShadowCaster::~ShadowCaster() = default;

void ShadowCaster::attachToParent() {
    ShadowLayer::ensure(self_->parentWidget());
    lastArea_ = QRect();
}

QRect ShadowCaster::area() const {
    const auto spec = shadow();
    if (!spec) return {};
    const int reach = int(spec->blur * 1.5) + 2;
    return spec->shape.translated(spec->offset)
        .toAlignedRect()
        .adjusted(-reach, -reach, reach, reach)
        .translated(self_->pos());
}

void ShadowCaster::shadowChanged() {
    QWidget* parent = self_->parentWidget();
    if (!parent) return;
    const QRect now = self_->isVisible() ? area() : QRect();
    const QRect dirty = lastArea_.united(now);
    lastArea_ = now;
    if (!dirty.isEmpty()) parent->update(dirty);
}

void ShadowCaster::paintShadow(QPainter& painter) {
    const auto spec = shadow();
    if (!spec) return;
    painter.save();
    painter.translate(self_->pos());
    cache_.paint(painter, *spec);
    painter.restore();
    lastArea_ = area();
}

}  // namespace nuvek
