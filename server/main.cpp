// qeta-server: reads the command line, opens and migrates the store, applies a seed, and serves
// until SIGINT or SIGTERM.
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include "http_api.h"
#include "learning_service.h"
#include "options.h"
#include "seed.h"
#include "storage/open_database.h"
#include "storage/store.h"

using namespace qeta::server;

int main(int argc, char** argv) {
  auto parsed = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (auto* error = std::get_if<OptionsError>(&parsed)) {
    std::cerr << "qeta-server: " << error->message << "\n\n" << usage();
    return 2;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    std::cout << usage();
    return 0;
  }

  // Signals are taken by one thread that stops the server; the others never see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    Store store(open_database(options.database, options.data_dir));
    int version = store.migrate();
    if (options.seed) {
      auto seed = read_seed(*options.seed);
      if (auto* error = std::get_if<SeedError>(&seed)) {
        std::cerr << "qeta-server: seed " << error->message << "\n";
        return 1;
      }
      store.apply_seed(std::get<SeedData>(seed));
    }
    if (options.school_password) set_school_password(store, *options.school_password);

    LearningService service(store);
    HttpOptions http;
    http.allowed_origins = options.allowed_origins;
    httplib::Server server;
    if (options.threads > 0) {
      int threads = options.threads;
      server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    }
    install_routes(server, service, store, http);

    int port = options.port;
    if (port == 0) {
      port = server.bind_to_any_port(options.host);
    } else if (!server.bind_to_port(options.host, port)) {
      port = -1;
    }
    if (port < 0) {
      std::cerr << "qeta-server: cannot listen on " << options.host << ":" << options.port << "\n";
      return 1;
    }
    std::string shown_host =
        options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    std::cout << "qeta-server: listening on http://" << shown_host << ":" << port << kBasePath
              << " (storage " << store.backend() << ", schema " << version << ")" << std::endl;

    std::atomic<bool> finished{false};
    std::thread stopper([&server, &finished, signals] {
      int signal = 0;
      sigwait(&signals, &signal);
      // stop() does nothing before the accept loop runs, and a signal can come that early (a
      // server started and stopped at once): wait for the loop, then stop it.
      while (!finished && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      server.stop();
    });
    bool ok = server.listen_after_bind();
    finished = true;
    // A stop that came from elsewhere leaves the signal thread waiting: wake it.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return ok ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "qeta-server: " << error.what() << "\n";
    return 1;
  }
}
