#include "kit/text/shown_texts.h"
#include "kit/text/text_view.h"
#include "kit/paint/paint_cache.h"
#include "kit/paint/shadow_underlay.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace {
const char* const kShownTextsProperty = "quorvaneShownTexts";

struct PaintedTexts
{
    bool recording = false;
    QHash<const QWidget*, QStringList> byWidget;
};

PaintedTexts& paintedTexts()
{
    static PaintedTexts texts;
    return texts;
}

struct Placed
{
    QRect box; // in the root's coordinates
    int order = 0;
    QStringList texts;
    const QWidget* widget = nullptr;
};

// The deepest visible widget under `point` (in the root's coordinates).
const QWidget* deepestAt(const QWidget* root, const QWidget* widget, const QPoint& point)
{
    const QObjectList& children = widget->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* child = qobject_cast<const QWidget*>(*it);
        // A shadow painted beside a control covers nothing.
        if (!child || child->isWindow() || !child->isVisible() || qobject_cast<const ShadowUnderlay*>(child))
            continue;
        const QRect box(child->mapTo(root, QPoint(0, 0)), child->size());
        if (box.contains(point))
            return deepestAt(root, child, point);
    }
    return widget;
}

// Covered: the widget on top at the text's centre lies strictly inside a
// sibling subtree stacked above the text's own (a sheet over a page). A bare
// layer on top (a dimming barrier) hides nothing.
bool isCovered(const QWidget* root, const Placed& item)
{
    const QWidget* top = deepestAt(root, root, item.box.center());
    if (top == item.widget || item.widget->isAncestorOf(top) || top->isAncestorOf(item.widget))
        return false;
    // The child of the common ancestor on each side.
    const QWidget* common = top->parentWidget();
    while (common && !common->isAncestorOf(item.widget))
        common = common->parentWidget();
    if (!common)
        return false;
    auto childOn = [common](const QWidget* w) {
        while (w && w->parentWidget() != common)
            w = w->parentWidget();
        return w;
    };
    const QWidget* above = childOn(top);
    const QWidget* below = childOn(item.widget);
    if (!above || !below || above == top)
        return false;
    const QObjectList& order = common->children();
    return order.indexOf(const_cast<QWidget*>(above)) > order.indexOf(const_cast<QWidget*>(below));
}

void collect(const QWidget* root, const QWidget* widget, const QRect& clip, std::vector<Placed>& out)
{
    const QRect box(widget->mapTo(root, QPoint(0, 0)), widget->size());
    const QRect seen = box.intersected(clip);
    if (seen.isEmpty())
        return;
    const QStringList own = ownShownTexts(widget);
    if (!own.isEmpty())
        out.push_back(Placed{box, int(out.size()), own, widget});
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && w->isVisible())
            collect(root, w, seen, out);
    }
}
} // namespace

void setShownTexts(QWidget* view, const QStringList& texts)
{
    view->setProperty(kShownTextsProperty, texts);
}

void startRecordingPaintedTexts()
{
    paintedTexts().byWidget.clear();
    paintedTexts().recording = true;
    // Views that paint through a kept picture draw it again, so their words are noted too.
    PaintCache::redrawAll();
}

void stopRecordingPaintedTexts()
{
    paintedTexts().recording = false;
}

void notePaintedText(const QPainter& painter, const QString& text)
{
    PaintedTexts& painted = paintedTexts();
    if (!painted.recording || text.trimmed().isEmpty())
        return;
    // A widget painting, also into a picture (a grab, an effect), is the
    // painter's device; a view drawing its kept picture is named by its cache.
    const QWidget* widget = dynamic_cast<const QWidget*>(painter.device());
    if (!widget)
        widget = PaintCache::viewBeingDrawn();
    if (!widget)
        return;
    QStringList& texts = painted.byWidget[widget];
    if (!texts.contains(text))
        texts << text;
}

QStringList ownShownTexts(const QWidget* view)
{
    QStringList texts;
    if (auto* text = qobject_cast<const TextView*>(view))
        texts << text->text();
    else if (auto* label = qobject_cast<const QLabel*>(view))
        texts << label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(view))
        texts << button->text();
    else
        texts = view->property(kShownTextsProperty).toStringList();
    if (texts.isEmpty())
        texts = paintedTexts().byWidget.value(view);
    texts.removeIf([](const QString& t) { return t.trimmed().isEmpty(); });
    return texts;
}

QStringList shownTextsInReadingOrder(const QWidget* root)
{
    std::vector<Placed> items;
    if (root && root->isVisible())
        collect(root, root, root->rect(), items);
    items.erase(std::remove_if(items.begin(), items.end(), [root](const Placed& p) { return isCovered(root, p); }),
                items.end());
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        return a.box.top() != b.box.top() ? a.box.top() < b.box.top() : a.order < b.order;
    });
    // Lines: a view joins the current line while it overlaps the line's band.
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    QStringList out;
    size_t i = 0;
    while (i < items.size()) {
        int bandBottom = items[i].box.center().y();
        size_t end = i + 1;
        while (end < items.size() && items[end].box.top() <= bandBottom) {
            bandBottom = std::max(bandBottom, items[end].box.center().y());
            ++end;
        }
        std::stable_sort(items.begin() + qsizetype(i), items.begin() + qsizetype(end),
                         [rtl](const Placed& a, const Placed& b) {
                             return rtl ? a.box.right() > b.box.right() : a.box.left() < b.box.left();
                         });
        for (size_t k = i; k < end; ++k)
            out << items[k].texts;
        i = end;
    }
    return out;
}
