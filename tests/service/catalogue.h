#pragma once
// The catalogue model: how data-file titles become stored titles (with their
// generated episodes and links), how titles are written as summaries and as
// details, and how the list endpoints filter and sort them.
//
// Stored title: the data file's keys, plus the derived "qualities",
// "has_dubbed", "has_subtitle", "season_count", "episode_count", "episodes"
// and "links"; "genres" holds slugs. Keys that start with "_" stay inside.
#include "common.h"

#include <map>
#include <string>
#include <vector>

class ServiceState;

namespace catalogue {

using Query = std::map<std::string, std::string>;

// A data-file title in its stored form. Episodes and links are generated from
// "season_plan" (episodes per season, named by "episode_titles": season →
// names, else "قسمت <n>") and "link_plan" ([{"kind", "resolutions",
// "broken", "season", "sizeless"}]) when the title does not list them itself.
Json buildTitle(const Json& input);
// The n-th generated title (n from 1), used by the "extra_titles" setting.
Json generatedTitle(int n, const Json& genres);

Json genreObjects(const ServiceState& st, const Json& slugs);
Json summary(const ServiceState& st, const Json& title);
Json detail(const ServiceState& st, const Json& title);
// An episode's id: its own, else "<title id>-sNNeNN".
std::string episodeId(const Json& title, const Json& episode);

// Titles that pass the filters of the query, in the order its "sort" asks for
// ("latest", "oldest", "rating", "views", "year", "title"; with "q" and no
// sort, by relevance; else newest first). Unknown keys are ignored.
std::vector<const Json*> select(const ServiceState& st, const Query& query);
Json titlePage(const ServiceState& st, const std::vector<const Json*>& titles, const svc::Paging& paging);

// {"id", "slug", "name", "titles"} for every genre.
Json genreList(const ServiceState& st);
// The answer of GET /home.
Json homeAnswer(const ServiceState& st);

} // namespace catalogue
