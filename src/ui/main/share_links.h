// The sharing links of the welcome page: the public sharing endpoints of Facebook and Twitter
// with a text about the program, and web and video searches for it.
#pragma once

#include <QString>
#include <map>
#include <string>
#include <vector>

namespace forge::ui {

// Keys "facebook" (three links), "twitter" (three), "google" (one) and "youtube" (one), each
// list in a fixed order. The links carry texts only: the program has no public page, and an
// address on this computer (its user guide) would be a dead link for everyone else and would
// publish the user's folders. Texts are percent-encoded.
std::map<std::string, std::vector<std::string>> MakeShareLinks();

}  // namespace forge::ui
