/*
 * Builds the school page as one HTML string: a heading and learner count, then one table per run
 * of learners sharing a school, with each learner's latest attempt per subject. Every text taken
 * from the store passes through escape_html before it enters the markup, and mark times are shown
 * in UTC to the minute. A new table starts whenever the school changes, so learners must arrive
 * ordered by school for each school to get a single table.
 */
#include "school_page.h"

#include <ctime>

namespace qeta::server {

// Replaces each of the five characters with its entity and copies every other byte unchanged,
// multibyte UTF-8 included. For example, a<b & "c" becomes a&lt;b &amp; &quot;c&quot;.
std::string escape_html(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

namespace {

// Drops the milliseconds by integer division. gmtime_r writes into the local tm, so several
// threads can call it at once. The 32-byte buffer fits the 20 characters this format gives for a
// four-digit year.
std::string utc_date(long long ms) {
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M UTC", &tm);
  return buffer;
}

}  // namespace

std::string render_school_page(const std::vector<LearnerSummary>& learners,
                               const std::string& school) {
  std::string title = school.empty() ? "All schools" : "School: " + school;
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>" + escape_html(title) + "</title><style>"
      "body{font-family:sans-serif;margin:1.5em}table{border-collapse:collapse;margin-bottom:1.5em}"
      "td,th{border:1px solid #999;padding:.25em .5em;text-align:left}"
      "</style></head><body>\n<h1>" + escape_html(title) + "</h1>\n<p>" +
      std::to_string(learners.size()) + (learners.size() == 1 ? " learner" : " learners") +
      "</p>\n";
  std::string current_school;
  bool first = true;
  for (const auto& learner : learners) {
    // first forces a heading for the first learner even when that learner's school is empty and so
    // equals the initial current_school.
    if (first || learner.school != current_school) {
      if (!first) html += "</table>\n";
      current_school = learner.school;
      first = false;
      html += "<h2>" + escape_html(current_school) +
              "</h2>\n<table><tr><th>Learner</th><th>Class</th><th>Subject</th><th>Latest quiz</th>"
              "<th>Score</th><th>Marked</th></tr>\n";
    }
    std::string who = "<td>" + escape_html(learner.name) + "</td><td>" +
                      escape_html(learner.class_name) + "</td>";
    // A learner with no attempt still gets one row, with the four attempt cells merged.
    if (learner.latest.empty()) {
      html += "<tr>" + who + "<td colspan=\"4\">no attempt yet</td></tr>\n";
      continue;
    }
    for (const auto& latest : learner.latest) {
      html += "<tr>" + who + "<td>" + escape_html(latest.subject) + "</td><td>" +
              escape_html(latest.topic) + "</td><td>" + escape_html(latest.percentage) +
              " %</td><td>" + utc_date(latest.marked_at) + "</td></tr>\n";
      // After the first attempt row, the name and class cells are left blank so one learner's
      // subjects read as one block.
      who = "<td></td><td></td>";
    }
  }
  // Closes the last table; with no learners no table was opened, and only the count shows.
  if (!first) html += "</table>\n";
  html += "</body></html>\n";
  return html;
}

}  // namespace qeta::server
