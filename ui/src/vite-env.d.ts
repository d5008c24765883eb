/// <reference types="vite/client" />

/** The application version the page was built with (from package.json). */
declare const __APP_VERSION__: string;
