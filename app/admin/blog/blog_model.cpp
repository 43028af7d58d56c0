/*
 * Maps a post record to form fields, and the submitted values back to a request. A missing post
 * means a new one: blogPostFields then asks for the slug, while for an existing post blogPostBody
 * sends the stored slug.
 */
#include "admin/blog/blog_model.h"

#include "core/service/admin_home_api.h"

namespace {

// Gives null for no post, a non-object record or a missing key, so callers can't tell these from a
// stored null.
Json valueOf(const std::optional<Json>& post, const char* key)
{
    if (!post || !post->is_object())
        return Json();
    const auto it = post->find(key);
    return it == post->end() ? Json() : *it;
}

} // namespace

// Only the JSON boolean true counts: 1 or the text "true" makes the post a draft.
bool isPublishedPost(const Json& post) { return post.is_object() && post.value("is_published", Json()) == Json(true); }

// A missing, null or non-text cover gives an empty string, so callers need just isEmpty().
QString blogCoverUrl(const Json& post)
{
    const Json cover = post.is_object() ? post.value("cover_url", Json()) : Json();
    return cover.is_string() ? fromStd(cover.get<std::string>()) : QString();
}

std::vector<Field> blogPostFields(const std::optional<Json>& post)
{
    std::vector<Field> fields;
    if (!post) {
        // Offered for new posts alone, so an edit can't change the slug through the form.
        Field slug = makeField("slug", QStringLiteral("نامک (slug)"), FieldType::text, Json(), true);
        slug.check = FieldCheck::slug;
        fields.push_back(slug);
    }
    fields.push_back(makeField("title", QStringLiteral("عنوان"), FieldType::text, valueOf(post, "title"), true));
    fields.push_back(makeField("excerpt", QStringLiteral("خلاصه"), FieldType::text, valueOf(post, "excerpt")));
    fields.push_back(makeField("body", QStringLiteral("متن"), FieldType::multiline, valueOf(post, "body"), true));
    fields.push_back(makeField("cover_url", QStringLiteral("نشانی تصویر جلد"), FieldType::text, valueOf(post, "cover_url")));
    fields.push_back(makeField("tags", QStringLiteral("برچسب‌ها"), FieldType::list, valueOf(post, "tags")));
    // The form's key is "publish" while the record's is "is_published". A new post starts switched
    // off.
    fields.push_back(makeField("publish", QStringLiteral("منتشر شود"), FieldType::toggle, Json(post && isPublishedPost(*post))));
    return fields;
}

Json blogPostBody(const std::optional<Json>& post, const Json& values)
{
    Json body = Json::object();
    if (post)
        body["slug"] = valueOf(post, "slug");
    // Values are written after the slug and win on an equal key. A stored slug "a" with {"title":
    // "T"} gives {"slug": "a", "title": "T"}; values that aren't an object add nothing.
    if (values.is_object())
        for (const auto& [key, value] : values.items())
            body[key] = value;
    return body;
}

ServiceRequest blogPostRequest(const std::optional<Json>& post, const Json& values)
{
    return BlogRequests::save(blogPostBody(post, values));
}
