// The subjects the full-scale generator gives its classes, in presentation order. Every class
// lists the first N of them, and one more identifier ("26") that has no subject record.
#pragma once

namespace qeta::content {

struct SubjectPlan {
  const char* id;
  const char* name;
  const char* stem;  // file name under subjects/ and notes/
  bool french;       // questions and notes in fr-FR
};

inline constexpr SubjectPlan kGeneratedSubjects[] = {
    {"11", "Biology", "biology", false},
    {"12", "Chemistry", "chemistry", false},
    {"13", "Physics", "physics", false},
    {"14", "Mathematics", "mathematics", false},
    {"15", "Computer Science", "computer-science", false},
    {"16", "Economics", "economics", false},
    {"17", "English Language", "english-language", false},
    {"18",
     "Fran\xC3\xA7"
     "ais",
     "french", true},
    {"19", "History", "history", false},
    {"20", "Geography", "geography", false},
    {"21", "Literature in English", "literature", false},
    {"22", "Religious Studies", "religious-studies", false},
    {"23", "Citizenship Education", "citizenship", false},
};

inline constexpr const char* kSubjectWithoutRecord = "26";

}  // namespace qeta::content
