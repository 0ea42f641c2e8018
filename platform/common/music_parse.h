// The music command strings taken apart, shared by both back ends.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace plat::music {

enum class Verb { Invalid, Open, Play, Status, Stop, Close, CloseAll };

struct ParsedCommand {
    Verb verb = Verb::Invalid;
    std::string file;    // Open
    std::string alias;   // every verb but CloseAll
};

// Accepted forms (words separated by spaces, a trailing "wait" allowed on
// stop and close):
//   open FILE type sequencer alias NAME
//   play NAME from 0
//   status NAME mode
//   stop NAME [wait]
//   close NAME [wait]
//   close all [wait]
inline ParsedCommand ParseMusicCommand(const char* command) {
    ParsedCommand parsed;
    if (command == nullptr) {
        return parsed;
    }
    std::istringstream in(command);
    std::vector<std::string> w;
    for (std::string word; in >> word;) {
        w.push_back(word);
    }
    const auto n = w.size();
    if (n == 6 && w[0] == "open" && w[2] == "type" && w[3] == "sequencer" && w[4] == "alias") {
        parsed.verb = Verb::Open;
        parsed.file = w[1];
        parsed.alias = w[5];
    } else if (n == 4 && w[0] == "play" && w[2] == "from" && w[3] == "0") {
        parsed.verb = Verb::Play;
        parsed.alias = w[1];
    } else if (n == 3 && w[0] == "status" && w[2] == "mode") {
        parsed.verb = Verb::Status;
        parsed.alias = w[1];
    } else if ((n == 2 || (n == 3 && w[2] == "wait")) && (w[0] == "stop" || w[0] == "close")) {
        if (w[0] == "close" && w[1] == "all") {
            parsed.verb = Verb::CloseAll;
        } else {
            parsed.verb = w[0] == "stop" ? Verb::Stop : Verb::Close;
            parsed.alias = w[1];
        }
    }
    return parsed;
}

// Copies a status word into the caller's reply buffer, cut to fit.
inline void CopyReply(const char* word, char* reply, int size) {
    if (reply == nullptr || size <= 0) {
        return;
    }
    int i = 0;
    for (; i < size - 1 && word[i] != '\0'; ++i) {
        reply[i] = word[i];
    }
    reply[i] = '\0';
}

}  // namespace plat::music
