# The two ways in: `make run` plays the game, `make test` builds and runs every test.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench validate clean web web-serve web-test

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/groundwork $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/groundwork_bench

validate: build
	$(BUILD)/app/groundwork --validate

clean:
	rm -rf $(BUILD)

# The browser build: build/web holds the page, its .js, .wasm and packed assets. The libraries
# come from scripts/install-web-deps, built once into a cache outside the clone.
WEB_TREE ?= build/web-cmake
WEB_OUT ?= build/web
WEB_PORT ?= 8016
WEB_ENV = NODE_PATH=/usr/share/nodejs

web:
	@out=$$(./scripts/install-web-deps) && prefix=$$(echo "$$out" | tail -1) && \
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_TREE) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DGW_WEB_PREFIX=$$prefix -DGW_WERROR=ON $(WEB_CMAKE_FLAGS) >/dev/null && \
	$(WEB_ENV) cmake --build $(WEB_TREE) --target groundwork -j $(JOBS)
	mkdir -p $(WEB_OUT)
	cp web/index.html web/loader.js $(WEB_TREE)/app/groundwork.js $(WEB_TREE)/app/groundwork.wasm \
	  $(WEB_TREE)/app/groundwork.data $(WEB_OUT)/

# Serves build/web on 127.0.0.1 only (WEB_PORT, default 8016).
web-serve: web
	node web/serve.mjs $(WEB_OUT) $(WEB_PORT)

# The game in a real browser: chromium, headless, at a phone's size with touch.
web-test: web
	./scripts/install-web-deps --browser >/dev/null
	node web/test/browser_test.mjs $(WEB_OUT)
