#pragma once

#include <QRect>

#include <memory>
#include <optional>

#include "ui/SoftShadow.h"

class QObject;
class QPainter;
class QWidget;

namespace nuvek {

// A widget whose drop shadow falls outside its own rectangle. The shadow is painted by its
// parent, after the parent's own painting and before any child, through a shadow layer that the
// caster installs on whatever widget it is placed in: containers need no code of their own.
class ShadowCaster {
  public:
    explicit ShadowCaster(QWidget* self);
    virtual ~ShadowCaster();
    ShadowCaster(const ShadowCaster&) = delete;
    ShadowCaster& operator=(const ShadowCaster&) = delete;

    // The shadow in the caster's own coordinates; none for no shadow.
    virtual std::optional<ShadowSpec> shadow() const = 0;

    // Paints the shadow; the painter is in the parent's coordinates.
    void paintShadow(QPainter& painter);

  protected:
    // Call when the shadow's look changed: the parent repaints the old and the new area.
    void shadowChanged();

  private:
    friend class ShadowCasterWatcher;
    friend class ShadowLayer;
    void attachToParent();
    QRect area() const;

    QWidget* self_;
    SoftShadow cache_;
    QRect lastArea_;
    std::unique_ptr<QObject> watcher_;
};

}  // namespace nuvek
