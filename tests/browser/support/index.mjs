// Everything the browser tests share: the lab (server, tokens, units), the browser, the
// units' logs and axe-core. Import from here: import { signIn, checkAxe } from '../support/index.mjs'.
export {
  api,
  clockOffsetForMinuteIn,
  eventually,
  lab,
  onlineUnits,
  serverTime,
  serverUrl,
  startServer,
  startUnit,
  stopServer,
  stopUnit,
  unitAddress,
  unitMac,
  waitUnitsOnline,
} from './lab.mjs';
export { launchBrowser, openPanel, signIn } from './browser.mjs';
export { texts, unitLog, waitForText } from './wallsim.mjs';
export { checkAxe } from './axe.mjs';
