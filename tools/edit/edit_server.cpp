/*
 * Runs the editor's HTTP service, with one httplib server and one listening thread for each bound
 * address, all sharing a single State. A request first passes guard, which checks host, token or
 * cookie, and origin; then its route's handler runs inside answer, which turns exceptions into
 * JSON errors. The handlers leave content and building to the session and drawing to the render
 * functions. Since httplib runs handlers on several threads, the photo cache has a mutex and the
 * upload counter is atomic. Start-up has a fixed order: routes and binding, then the access rules,
 * which need the port, and the threads last.
 */
#include "edit/edit_server.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include <httplib.h>

#include "authoring/map_geometry.h"
#include "edit/edit_access.h"
#include "edit/edit_renders.h"
#include "edit/edit_session.h"
#include "edit/source_files.h"
#include "image/image_io.h"
#include "support/atomic_file.h"
#include "support/content_hash.h"
#include "support/tool_error.h"

namespace tool {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

void send_json(httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Errors share one shape, an object with "error", so that the page can show the message whatever
// the status.
void send_error(httplib::Response& res, int status, const std::string& message) {
    send_json(res, {{"error", message}}, status);
}

// Goes by the name's ending, case and all. The right type matters because guard sends nosniff: a
// browser then refuses a script or style sheet under a wrong type, and streaming compilation of
// WebAssembly asks for application/wasm.
std::string content_type(const std::string& name) {
    for (const auto& [ending, type] :
         std::vector<std::pair<std::string, std::string>>{{".html", "text/html; charset=utf-8"},
                                                          {".js", "text/javascript; charset=utf-8"},
                                                          {".css", "text/css; charset=utf-8"},
                                                          {".svg", "image/svg+xml"},
                                                          {".wasm", "application/wasm"},
                                                          {".json", "application/json"},
                                                          {".png", "image/png"},
                                                          {".jpg", "image/jpeg"},
                                                          {".jpeg", "image/jpeg"}}) {
        if (name.ends_with(ending)) {
            return type;
        }
    }
    return "application/octet-stream";
}

// What a file's first bytes say it is: ".png", ".jpg", or empty.
std::string picture_extension(const std::string& bytes) {
    // The signature has no zero byte, so the literal is compared at its full eight bytes.
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) {
        return ".png";
    }
    // The casts are needed where char is signed: there a byte 0xFF reads as -1 and would never
    // equal 0xFF.
    if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 &&
        static_cast<unsigned char>(bytes[2]) == 0xFF) {
        return ".jpg";
    }
    return "";
}

json parsed_body(const httplib::Request& req) {
    try {
        return json::parse(req.body);
    } catch (const json::exception& e) {
        // As a ToolError this is answered with 400, a fault of the request; the JSON exception
        // itself would end as a 500.
        throw ToolError(std::string("the request is not JSON: ") + e.what());
    }
}

} // namespace

// All that the handlers reach. They capture this State's address, so it lives behind a pointer and
// must outlast the serving threads; EditServer's destructor joins those before it goes.
struct EditServer::State {
    EditServerOptions options;
    // Null until the ports are known. The constructor fills it before any thread starts, so guard
    // may use it unchecked.
    std::unique_ptr<EditAccess> access;
    EditSession session;
    std::vector<std::unique_ptr<httplib::Server>> servers;
    std::vector<std::thread> threads;
    // Written only while the constructor binds, before serving starts; that is why guard reads it
    // without a lock.
    std::vector<std::string> addresses;
    int port = 0;
    std::atomic<int> uploads{0}; // numbers the uploads' trial files, one a request
    // Guards photos only, and is held for a lookup or a store, not during a conversion.
    std::mutex photos_mutex;
    // A photo's name: what it was when converted, and its PNG as the kiosk shows it.
    std::map<std::string, std::pair<FileStamp, std::string>> photos;

    explicit State(const EditServerOptions& o) : options(o), session(o.source, o.scratch) {}

    // Every request: asked by this service's own name, and with the token.
    httplib::Server::HandlerResponse guard(const httplib::Request& req, httplib::Response& res) {
        // Set before the checks, so refusals carry them too. No-referrer keeps the token in the
        // first address from being passed on to other pages, and SAMEORIGIN lets this service's
        // own pages frame each other but no others.
        res.set_header("Cache-Control", "no-store");
        res.set_header("Referrer-Policy", "no-referrer");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("X-Frame-Options", "SAMEORIGIN");
        // A browser puts the name it was asked to open in Host. A foreign name that merely
        // resolves to this machine is turned away here, before any token is looked at.
        if (!access->host_allowed(req.get_header_value("Host"))) {
            send_error(res, 421,
                       "refused: this editor answers only to " + addresses.front() +
                           ", not to the name '" + req.get_header_value("Host") + "'");
            return httplib::Server::HandlerResponse::Handled;
        }
        // The first visit has no cookie yet, so this comes before the cookie check. A right token
        // is exchanged for the cookie, and the redirect to "/" takes the token out of the address
        // shown.
        if (req.path == "/" && req.has_param("token")) {
            if (!access->token_matches(req.get_param_value("token"))) {
                send_error(res, 403,
                           "refused: a wrong token; open the address that "
                           "'vgakiosk-tool edit' printed");
                return httplib::Server::HandlerResponse::Handled;
            }
            res.set_header("Set-Cookie", access->cookie());
            res.set_redirect("/", 303);
            return httplib::Server::HandlerResponse::Handled;
        }
        // From here on the cookie is required for each path, the page's own files and the try-it
        // files included.
        if (!access->cookie_allowed(req.get_header_value("Cookie"))) {
            send_error(res, 403,
                       "refused: no token; open the address that 'vgakiosk-tool edit' "
                       "printed, which carries it");
            return httplib::Server::HandlerResponse::Handled;
        }
        // The cookie alone does not tell which page sent a request, so methods that can change
        // something must also pass the check of Origin. GET and HEAD are left out because browsers
        // commonly send no Origin with them for a page's own requests.
        if (req.method != "GET" && req.method != "HEAD" &&
            !access->origin_allowed(req.get_header_value("Origin"))) {
            send_error(res, 403,
                       "refused: a change asked for by a page that is not the editor's "
                       "(Origin '" +
                           req.get_header_value("Origin") + "')");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Unhandled tells httplib to go on to the routes; Handled above ends the request with the
        // answer already set.
        return httplib::Server::HandlerResponse::Unhandled;
    }

    void serve_file(httplib::Response& res, const fs::path& directory, const std::string& name) {
        try {
            // The file is read before anything is set in the answer. A failure is caught here
            // rather than in answer, so that a missing file gives 404 and not 400.
            res.set_content(read_in_folder(directory, name), content_type(name));
        } catch (const ToolError& e) {
            send_error(res, 404, e.what());
        }
    }

    // Answers from the cache while the file's stamp is unchanged, else converts the photograph
    // anew and replaces the entry under that name.
    std::string photo_png(const std::string& name) {
        const fs::path path = path_in_folder(session.source(), name);
        // Taken before the conversion: if the file changes meanwhile, the entry holds the old
        // stamp, and the next request sees the difference and converts again.
        const FileStamp stamp = stamp_of(path);
        {
            const std::lock_guard lock(photos_mutex);
            if (const auto known = photos.find(name);
                known != photos.end() && known->second.first == stamp) {
                return known->second.second;
            }
        }
        // Runs without the lock, so a slow conversion does not hold up other photographs. Two
        // requests for the same new photograph may both convert it; the later store wins.
        const std::vector<std::uint8_t> png = encode_png(photo_as_shown(path.string()), name);
        std::string bytes(png.begin(), png.end());
        const std::lock_guard lock(photos_mutex);
        photos[name] = {stamp, bytes};
        return bytes;
    }

    // Checks the body in two steps, its first bytes and then a full decoding of a trial file in
    // the scratch directory. Only after both does add_photo get the bytes, unchanged, for the
    // source folder. The extension comes from the content, whatever the name sent says.
    std::string upload(const httplib::Request& req) {
        const std::string extension = picture_extension(req.body);
        if (extension.empty()) {
            throw ToolError("not a JPEG or PNG picture; nothing was added");
        }
        // Decoded whole by the tools' reader before it enters the source folder.
        fs::create_directories(options.scratch);
        // The process number keeps two editors with the same scratch directory apart, and the
        // counter keeps apart uploads running at once in this one.
        const fs::path trial = options.scratch / ("upload-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(uploads.fetch_add(1)));
        write_file_atomically(trial.string(), req.body);
        try {
            // The decoded image is dropped; what counts is whether reading it throws.
            read_image(trial.string());
        } catch (const ToolError& e) {
            // The trial goes on a refusal as well, before the error is passed on with the
            // assurance that the source folder is unchanged.
            fs::remove(trial);
            throw ToolError(std::string("not a readable JPEG or PNG picture (") + e.what() +
                            "); nothing was added");
        }
        fs::remove(trial);
        return add_photo(session.source(), safe_photo_name(req.get_param_value("name"), extension),
                         req.body);
    }

    // Runs handler, turning its failures into clear answers: the service goes on.
    template <typename Handler> httplib::Server::Handler answer(Handler handler) {
        // The handler is copied into the function that httplib keeps, so a temporary lambda may be
        // passed in. The three catches give the page distinct statuses: 409 for a save conflict,
        // 400 for a request or content the tools refuse, 500 for anything else, such as a JSON
        // value of the wrong type met in a conversion.
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            try {
                handler(req, res);
            } catch (const SaveConflict& e) {
                send_error(res, 409, e.message);
            } catch (const ToolError& e) {
                send_error(res, 400, e.what());
            } catch (const std::exception& e) {
                send_error(res, 500, e.what());
            }
        };
    }

    // Called once for each server, before it listens. Every server gets the same routes over the
    // same State, so it does not matter which address a request comes in by.
    void routes(httplib::Server& server) {
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            return guard(req, res);
        });
        // Holds for every route, not just photographs: 50 MiB and 1 MiB on top, 53477376 bytes. A
        // larger body gives 413, which the error handler below puts into words.
        server.set_payload_max_length(MAX_UPLOAD_BYTES + (1u << 20));
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            // httplib calls this for each answer with an error status, also for those written by
            // send_error. A body already there is the more exact message and must stay.
            if (res.body.empty()) {
                send_error(res, res.status,
                           res.status == 413 ? "refused: the request is larger than 50 MB"
                                             : "refused: " + std::to_string(res.status));
            }
        });
        server.Get("/", answer([this](const httplib::Request&, httplib::Response& res) {
                       serve_file(res, options.page_dir, "index.html");
                       // Only the editor's own page gets this policy. The data: source is needed
                       // for the pictures that the API returns as data: URLs, and 'self' for
                       // frames admits pages such as those under /try/. Inline scripts and styles
                       // are barred by default-src, so the page must keep them in files.
                       res.set_header("Content-Security-Policy",
                                      "default-src 'self'; img-src 'self' data:; "
                                      "frame-src 'self'; object-src 'none'; base-uri 'none'");
                   }));
        // The pattern must match the whole path and allows no slash or capital, so only files
        // directly in page_dir can be named. Group 1 is the full name, group 2 just the ending.
        server.Get(R"(/edit/([a-z0-9_-]+\.(js|css|svg)))",
                   answer([this](const httplib::Request& req, httplib::Response& res) {
                       serve_file(res, options.page_dir, req.matches[1]);
                   }));
        server.Get("/api/content", answer([this](const httplib::Request&, httplib::Response& res) {
                       json content = session.load();
                       content["source"] = session.source().string();
                       // Null means that trying the kiosk is possible; a string is the reason why
                       // it is not.
                       content["try_it"] = options.web_assets.empty()
                                               ? json(options.web_assets_problem)
                                               : json(nullptr);
                       send_json(res, content);
                   }));
        server.Post("/api/check",
                    answer([this](const httplib::Request& req, httplib::Response& res) {
                        send_json(res, session.check(parsed_body(req)));
                    }));
        server.Post("/api/save",
                    answer([this](const httplib::Request& req, httplib::Response& res) {
                        send_json(res, session.save(parsed_body(req)));
                    }));
        server.Post("/api/panel", answer([](const httplib::Request& req, httplib::Response& res) {
                        const json body = parsed_body(req);
                        // Order matters: the body is const, and operator[] on a const JSON object
                        // must not be asked for a missing key. For a body that is no object,
                        // contains is false, so that ends here too.
                        if (!body.contains("text") || !body["text"].is_string()) {
                            throw ToolError("a panel needs its 'text'");
                        }
                        // Draws the text sent, not the saved content, so the page can ask for
                        // entries still being written.
                        const PanelView view = panel_view(body["text"].get<std::string>());
                        send_json(res, {{"png", png_data_url(view.image)},
                                        {"problems", view.problems},
                                        {"lookalikes", view.lookalikes},
                                        {"marks", view.marks},
                                        {"first_cut_line", view.first_cut_line}});
                    }));
        server.Post(
            "/api/strip", answer([](const httplib::Request& req, httplib::Response& res) {
                const json body = parsed_body(req);
                std::vector<std::string> parts;
                // No "text" at all counts as an empty list, and no "bottom" further down as the
                // title strip.
                for (const json& part : body.value("text", json::array())) {
                    if (!part.is_string()) {
                        throw ToolError("a strip's text is a list of strings");
                    }
                    parts.push_back(part.get<std::string>());
                }
                const StripView view = strip_view(body.value("bottom", false), parts);
                send_json(res, {{"png", png_data_url(view.image)}, {"problem", view.problem}});
            }));
        server.Get("/api/photo",
                   answer([this](const httplib::Request& req, httplib::Response& res) {
                       res.set_content(photo_png(req.get_param_value("name")), "image/png");
                   }));
        server.Get("/api/source",
                   answer([this](const httplib::Request& req, httplib::Response& res) {
                       const std::string name = req.get_param_value("name");
                       const std::string bytes = read_in_folder(session.source(), name);
                       // The type goes by the content, so a JPEG named .png still gets its right
                       // type. Whatever is not a JPEG is labelled PNG.
                       res.set_content(bytes, picture_extension(bytes) == ".jpg" ? "image/jpeg"
                                                                                 : "image/png");
                   }));
        server.Get("/api/map", answer([this](const httplib::Request&, httplib::Response& res) {
                       const auto [width, height] = session.map_size();
                       const auto map_file = session.built_map_file();
                       // Both are needed: the size for the geometry, the file for the colours.
                       // Without this check a zero size would go on into the geometry.
                       if (width == 0 || !map_file) {
                           throw ToolError("the map is not built yet: see the findings");
                       }
                       // The raw bytes come from the built kiosk, while the geometry comes from
                       // the source map's size; drawn together they give a picture with the source
                       // image's pixels.
                       const std::string raw = read_in_folder(session.kiosk_dir(), *map_file);
                       const RgbImage image =
                           map_in_kiosk_colours(std::vector<std::uint8_t>(raw.begin(), raw.end()),
                                                MapGeometry(width, height));
                       send_json(res, {{"png", png_data_url(image)}});
                   }));
        server.Post("/api/screen",
                    answer([this](const httplib::Request& req, httplib::Response& res) {
                        const json body = parsed_body(req);
                        // Left out, place is -1 and picture 0, and these are passed on as they
                        // are. Only a value that is present and not a whole number is refused.
                        const json place = body.value("place", json(-1));
                        const json picture = body.value("picture", json(0));
                        // Tested before get<int>, which would quietly turn 1.5 into 1.
                        if (!place.is_number_integer() || !picture.is_number_integer()) {
                            throw ToolError("a screen needs a 'place' and a 'picture' number");
                        }
                        send_json(res, session.screen(options.kiosk_program, place.get<int>(),
                                                      picture.get<int>()));
                    }));
        server.Post("/api/photos",
                    answer([this](const httplib::Request& req, httplib::Response& res) {
                        // The request's body is the picture itself and its name a parameter. The
                        // answer carries the name that add_photo gave back, which need not be the
                        // one asked for.
                        send_json(res, {{"name", upload(req)}});
                    }));
        // Try it: the web host's page, the kiosk built last and its kiosk.json.
        server.Get(
            R"(/try/(index\.html|kiosk\.css|kiosk\.js|icon\.svg|vgakiosk\.js|vgakiosk\.wasm)?)",
            answer([this](const httplib::Request& req, httplib::Response& res) {
                if (options.web_assets.empty()) {
                    throw ToolError(options.web_assets_problem);
                }
                // For "/try/" alone the optional group matches nothing and has length 0, which
                // stands for the index page.
                const std::string name =
                    req.matches[1].length() ? std::string(req.matches[1]) : "index.html";
                serve_file(res, options.web_assets, name);
            }));
        server.Get("/try/kiosk.json",
                   answer([this](const httplib::Request&, httplib::Response& res) {
                       // Taken from the session, not from a file among the web assets; until there
                       // is a built kiosk it is empty and the request ends as a 400.
                       const auto config = session.web_config();
                       if (!config) {
                           throw ToolError("no kiosk is built yet: see the findings");
                       }
                       res.set_content(*config, "application/json");
                   }));
        server.Get(R"(/try/kiosk/(.+))",
                   answer([this](const httplib::Request& req, httplib::Response& res) {
                       // This pattern allows slashes, so files in subfolders can be asked for. The
                       // directory is asked of the session at each request, not kept from when the
                       // route was set up.
                       serve_file(res, session.kiosk_dir(), req.matches[1]);
                   }));
    }
};

// Binds all the addresses first, then makes the access rules, then starts the threads. Whatever
// throws while binding does so before the first thread exists: the destructor does not run for a
// constructor that throws, and a thread left unjoined would end the program.
EditServer::EditServer(const EditServerOptions& options)
    : state_(std::make_unique<State>(options)) {
    const bool loopback = !options.listen;
    std::vector<std::string> hosts = loopback ? std::vector<std::string>{"127.0.0.1", "::1"}
                                              : std::vector<std::string>{*options.listen};
    int port = options.port;
    for (const std::string& host : hosts) {
        auto server = std::make_unique<httplib::Server>();
        state_->routes(*server);
        if (port == 0) {
            port = server->bind_to_any_port(host);
            if (port < 0) {
                throw ToolError("cannot listen on " + host);
            }
        } else if (!server->bind_to_port(host, port)) {
            if (host == "::1") {
                continue; // a machine without IPv6 on loopback
            }
            throw ToolError("cannot listen on " + host + " port " + std::to_string(port) +
                            " (is it taken?)");
        }
        // An IPv6 address needs brackets before a port, in a URL as in a Host header: "::1" and
        // 8080 become "[::1]:8080".
        const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
        state_->addresses.push_back(shown + ":" + std::to_string(port));
        state_->servers.push_back(std::move(server));
    }
    state_->port = port;
    std::vector<std::string> allowed = state_->addresses;
    if (loopback) {
        // Accepted as a Host but not listed among the addresses, as it is a name for them and not
        // one more place listened on.
        allowed.push_back("localhost:" + std::to_string(port));
    }
    // Has to wait for the binding, as the allowed names contain the port, and has to come before
    // the threads, as guard uses it from the first request. One token serves all the servers.
    state_->access = std::make_unique<EditAccess>(random_token(), allowed);
    for (auto& server : state_->servers) {
        // The vector owns the server; the plain pointer stays good because the server itself does
        // not move, and the threads are joined before the vector is destroyed.
        httplib::Server* s = server.get();
        // Shared because the thread outlives this round of the loop. It also lets the wait below
        // end when listening fails at once and is_running would not turn true.
        const auto ended = std::make_shared<std::atomic<bool>>(false);
        state_->threads.emplace_back([s, ended] {
            s->listen_after_bind();
            *ended = true;
        });
        // A stop() that comes before the server runs is lost, and its thread would
        // accept for ever: the server is running before the editor is handed out.
        while (!s->is_running() && !*ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

EditServer::~EditServer() {
    // All servers are told to stop first, which makes each listen_after_bind return; only then can
    // the joins finish. They must, before state_ is destroyed, since running handlers still use
    // it.
    for (auto& server : state_->servers) {
        server->stop();
    }
    for (std::thread& thread : state_->threads) {
        thread.join();
    }
}

int EditServer::port() const {
    // The port really bound, also when the options asked for 0.
    return state_->port;
}

const std::string& EditServer::token() const {
    return state_->access->token();
}

std::string EditServer::url() const {
    // Uses the first address bound, and leads into guard's exchange of token for cookie. The token
    // is put in unescaped, so it must consist of characters that a query takes as they are.
    return "http://" + state_->addresses.front() + "/?token=" + token();
}

std::vector<std::string> EditServer::addresses() const {
    return state_->addresses;
}

// Takes the first candidate that holds an index.html. A tool at /usr/bin/vgakiosk-tool looks in
// /usr/share/vgakiosk/edit, then in /usr/bin/edit-page. A bare tool name has an empty parent path,
// which makes both relative to the current directory.
std::string find_edit_page(const std::string& tool_path) {
    const fs::path beside = fs::path(tool_path).parent_path();
    std::string looked;
    for (const fs::path& candidate :
         {beside / ".." / "share" / "vgakiosk" / "edit", beside / "edit-page"}) {
        if (fs::is_regular_file(candidate / "index.html")) {
            return candidate.lexically_normal().string();
        }
        // Gathers the places tried, so that the error can name them all.
        looked += (looked.empty() ? "" : ", ") + candidate.lexically_normal().string();
    }
    throw ToolError("the editor's page is not in " + looked);
}

fs::path edit_scratch_dir(const fs::path& source) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // A variable set but empty counts as unset. The last resort is the shared temporary directory,
    // so there the user's number goes into the name to keep users apart.
    fs::path base = cache && *cache ? fs::path(cache)
                    : home && *home
                        ? fs::path(home) / ".cache"
                        : fs::temp_directory_path() / ("vgakiosk-" + std::to_string(::getuid()));
    // Resolves links and relative parts, so one folder reached by different paths gets one scratch
    // directory. It throws if the folder does not exist.
    const fs::path folder = fs::canonical(source);
    // Sixteen hexadecimal digits and the closing zero.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(content_hash(folder.string())));
    // The hash of the full path tells apart folders with the same last name, such as /a/shop and
    // /b/shop; the name in front is for people to read.
    const fs::path scratch = base / "vgakiosk" / "edit" / (folder.filename().string() + "-" + hash);
    fs::create_directories(scratch);
    // Set after creation and by replacing, so a directory left from an earlier run with wider
    // permissions is narrowed too. Only this last directory is changed, not its parents.
    fs::permissions(scratch, fs::perms::owner_all, fs::perm_options::replace);
    return scratch;
}

} // namespace tool
