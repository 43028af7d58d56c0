#pragma once
// What the blog page derives from a post record: the form's fields and the
// body its submit posts (the stored slug first when editing).
#include "core/base/json.h"
#include "core/service/service_request.h"
#include "kit/forms/field.h"

#include <QString>
#include <optional>
#include <vector>

namespace BlogText {
inline const QString pageTitle = QStringLiteral("مقالات");
inline const QString pageSubtitle = QStringLiteral("نوشتن و انتشار مطالب وبلاگ");
inline const QString newPost = QStringLiteral("مقالهٔ جدید");
inline const QString editPost = QStringLiteral("ویرایش مقاله");
inline const QString empty = QStringLiteral("هنوز مقاله‌ای نوشته نشده");
inline const QString published = QStringLiteral("منتشرشده");
inline const QString draft = QStringLiteral("پیش‌نویس");
inline const QString remove = QStringLiteral("حذف");
inline const QString thisPost = QStringLiteral("این مقاله");
} // namespace BlogText

bool isPublishedPost(const Json& post);
// The cover when it is a non-empty text.
QString blogCoverUrl(const Json& post);

// The slug (new posts only), title, excerpt, body, cover, tags and publish.
std::vector<Field> blogPostFields(const std::optional<Json>& post);
// The post's slug first when editing, then every entry of the values.
Json blogPostBody(const std::optional<Json>& post, const Json& values);
// POST /admin/blog with that body, for new and edited posts alike.
ServiceRequest blogPostRequest(const std::optional<Json>& post, const Json& values);
