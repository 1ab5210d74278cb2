#pragma once

#include <string>

namespace marrowfen::Platform {

// Opening the program at login. On Linux that is an XDG autostart entry; the settings page talks
// to this interface so its tests can hand in a fake.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    // Whether the desktop will start the program at the next login.
    virtual bool enabled() const = 0;
    // Each returns false when the change could not be made; the state is then what enabled() reads.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;
};

// The entry `<configHome>/autostart/<fileName>` that runs `program`, shown with the installed
// icon named `icon`.
// Enabled when the file exists, reads as a desktop entry with an Exec line, and is neither
// Hidden=true nor X-GNOME-Autostart-enabled=false (the two ways desktops switch an entry off).
class AutostartLoginItem final : public LoginItem {
public:
    AutostartLoginItem(std::string configHome, std::string program, std::string icon = "marrowfen",
                       std::string fileName = "marrowfen.desktop");

    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    static std::string defaultConfigHome();
    // The running program's own file (/proc/self/exe), or "" when it cannot be read.
    static std::string runningProgram();

    bool enabled() const override;
    bool registerItem() override;
    bool unregisterItem() override;

    std::string path() const;

    // The entry written for `program` and `icon`: its Exec quoted as desktop entries require.
    // "" when either cannot be written into one (not UTF-8, or holding a control character).
    static std::string entryText(const std::string& program, const std::string& icon = "marrowfen");
    // One argument of an Exec key, quoted and escaped.
    static std::string quotedExecArgument(const std::string& argument);

private:
    std::string configHome_;
    std::string program_;
    std::string icon_;
    std::string fileName_;
};

}  // namespace marrowfen::Platform
